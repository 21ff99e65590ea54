// Times earcut on the outlines that triangulate_bench writes (RC_OUTLINE_DIR=DIR triangulate_bench), for
// comparison with EarClipper::Triangulate on the very same points.
//
//   node bench/earcut/run.js DIR
//
// Prints one line per outline: shape, point count, best and median time of a run in microseconds.
import earcut from 'earcut';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node run.js DIR   (DIR holds SHAPE_N.txt files of "x z" lines)');
  process.exit(2);
}

function readOutline(file) {
  const coords = [];
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words.length === 2) coords.push(Number(words[0]), Number(words[1]));
  }
  return coords;
}

// Repeats earcut until about half a second has passed (at least 3 runs), after warming up; an outline that
// takes over a second is timed once.
function time(coords) {
  const first = process.hrtime.bigint();
  earcut(coords);
  const once = Number(process.hrtime.bigint() - first) / 1e3;
  if (once > 1e6) return { best: once, median: once, count: 1 };
  for (let i = 0; i < 2; i++) earcut(coords);
  const runs = [];
  const start = process.hrtime.bigint();
  while (runs.length < 3 || (runs.length < 1000 && Number(process.hrtime.bigint() - start) < 5e8)) {
    const t0 = process.hrtime.bigint();
    earcut(coords);
    runs.push(Number(process.hrtime.bigint() - t0) / 1e3);
  }
  runs.sort((a, b) => a - b);
  return { best: runs[0], median: runs[runs.length >> 1], count: runs.length };
}

const outlines = readdirSync(dir)
  .map((name) => /^(\w+)_(\d+)\.txt$/.exec(name))
  .filter(Boolean)
  .map(([file, shape, n]) => ({ file, shape, n: Number(n) }))
  .sort((a, b) => a.shape.localeCompare(b.shape) || a.n - b.n);

console.log('shape      points      best_us    median_us  runs');
for (const { file, shape, n } of outlines) {
  const { best, median, count } = time(readOutline(join(dir, file)));
  console.log(`${shape.padEnd(8)} ${String(n).padStart(8)} ${best.toFixed(1).padStart(12)} ${median.toFixed(1).padStart(12)} ${String(count).padStart(5)}`);
}
