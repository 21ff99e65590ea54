// Decodes the PNG files that the browser's screenshots are: 8-bit RGB or RGBA, not interlaced.
import zlib from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Returns {width, height, rgba}: rgba holds 4 bytes a pixel, rows top to bottom.
export function decodePng(buffer) {
    if (buffer.length < 8 || !buffer.subarray(0, 8).equals(kSignature)) throw new Error('not a PNG file');
    let width = 0;
    let height = 0;
    let colourType = -1;
    const idat = [];
    for (let at = 8; at + 8 <= buffer.length; ) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString('latin1', at + 4, at + 8);
        const data = buffer.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            const depth = data[8];
            colourType = data[9];
            if (depth !== 8 || (colourType !== 2 && colourType !== 6) || data[12] !== 0) {
                throw new Error(`unsupported PNG: bit depth ${depth}, colour type ${colourType}, interlace ${data[12]}`);
            }
        } else if (type === 'IDAT') {
            idat.push(data);
        } else if (type === 'IEND') {
            break;
        }
        at += 12 + length;
    }
    if (colourType < 0) throw new Error('PNG without a header chunk');
    const channels = colourType === 6 ? 4 : 3;
    const stride = width * channels;
    const raw = zlib.inflateSync(Buffer.concat(idat));
    if (raw.length < height * (stride + 1)) throw new Error('PNG image data is shorter than its size');
    const rows = Buffer.alloc(height * stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const src = y * (stride + 1) + 1;
        const dst = y * stride;
        for (let x = 0; x < stride; x++) {
            const a = x >= channels ? rows[dst + x - channels] : 0;
            const b = y > 0 ? rows[dst + x - stride] : 0;
            const c = x >= channels && y > 0 ? rows[dst + x - stride - channels] : 0;
            let v = raw[src + x];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) v += paeth(a, b, c);
            else if (filter !== 0) throw new Error(`bad PNG filter ${filter} in row ${y}`);
            rows[dst + x] = v & 0xff;
        }
    }
    if (channels === 4) return { width, height, rgba: rows };
    const rgba = Buffer.alloc(width * height * 4);
    for (let i = 0, j = 0; i < rows.length; i += 3, j += 4) {
        rgba[j] = rows[i];
        rgba[j + 1] = rows[i + 1];
        rgba[j + 2] = rows[i + 2];
        rgba[j + 3] = 255;
    }
    return { width, height, rgba };
}
