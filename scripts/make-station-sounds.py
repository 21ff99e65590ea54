#!/usr/bin/env python3
"""Synthesises the metro station's sounds (small mono 16-bit WAV files at 8 kHz) into assets/.

The clips are plain tones, chimes and noise bursts: stand-ins that have the lengths and the character the
station needs (announcement chimes, door hisses, clatters). Run it from the repository folder; it rewrites
the files it makes and nothing else.
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 8000


def write(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def envelope(i, n, attack=0.01, release=0.1):
    t, length = i / RATE, n / RATE
    return min(1.0, t / attack if attack else 1.0, (length - t) / release if release else 1.0)


def tone(freqs, seconds, volume=0.4):
    n = int(seconds * RATE)
    return [volume * envelope(i, n) * sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs)
            for i in range(n)]


def chime(notes, note_seconds=0.35, volume=0.4):
    out = []
    for f in notes:
        out += tone([f, 2 * f], note_seconds, volume)
    return out


def noise(seconds, volume=0.3, seed=1, decay=0.0):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    return [volume * envelope(i, n) * math.exp(-decay * i / RATE) * rng.uniform(-1, 1) for i in range(n)]


def hum(seconds, base=55, volume=0.25):
    n = int(seconds * RATE)
    return [volume * envelope(i, n, 0.2, 0.3) * (math.sin(2 * math.pi * base * i / RATE) +
                                                0.3 * math.sin(2 * math.pi * 3 * base * i / RATE))
            for i in range(n)]


def main():
    sounds = Path("assets/Sounds")
    write(sounds / "train_arriving.wav", chime([659, 523, 392]) + tone([440], 0.8, 0.2))
    write(sounds / "train_announcement.wav", chime([523, 659, 784]) + tone([330, 415], 0.8, 0.2))
    write(sounds / "train_leaving.wav", hum(1.5, 70))
    write(sounds / "station_ambient.wav", hum(2.0, 50, 0.15))
    write(sounds / "pa_announcement.wav", chime([784, 659]) + tone([392], 0.6, 0.2))
    write(sounds / "gate.wav", tone([880, 1320], 0.2, 0.3))
    write(sounds / "service_door_open.wav", noise(0.5, 0.2, 2, 4) + tone([120], 0.2, 0.3))
    write(sounds / "service_door_close.wav", tone([90], 0.25, 0.4))
    write(sounds / "ticket_machine.wav", tone([1000], 0.1) + tone([1500], 0.1) + noise(0.4, 0.2, 3, 6))
    write(sounds / "vending_machine.wav", noise(0.3, 0.3, 4, 8) + tone([180], 0.3, 0.4))
    write(sounds / "railcar_slide_open.wav", noise(1.2, 0.25, 5, 1.5))
    write(sounds / "railcar_slide_close.wav", noise(1.0, 0.25, 6, 1.5) + tone([100], 0.15, 0.4))
    hits = Path("assets/HitClips")
    write(hits / "hit_crate.wav", noise(0.2, 0.5, 7, 20))
    write(hits / "hit_metal.wav", tone([310, 730], 0.3, 0.4))
    write(hits / "hit_thud.wav", tone([70], 0.2, 0.5))


if __name__ == "__main__":
    main()
