#!/usr/bin/env python3
"""Peak and integrated loudness of a raw recording of the game's mix.

Reads interleaved little-endian samples, 32-bit floats (what SDL's disk audio driver writes
for the game's mixer) or signed 16-bit integers, and prints one line of `key=value` pairs:

  samples   the number of samples (all channels)
  peak_dbfs the highest sample, in dB of full scale
  full      samples at full scale or beyond
  lufs      integrated loudness: K-weighting, 400 ms blocks every 100 ms, the absolute gate
            at -70 LUFS and the relative gate 10 LU below the loudness of the blocks that
            passed the first (ITU-R BS.1770)

Usage: loudness.py FILE [--format f32|s16] [--rate 44100] [--channels 2]
"""
import argparse
import math
import struct
import sys


def biquad(x, b, a):
    b0, b1, b2 = b
    _, a1, a2 = a
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, out
        y[i] = out
    return y


def k_filters(rate):
    # The two stages of the K-weighting, designed for the given rate.
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
             (vh - vb * k / q + k * k) / a0), (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high = (1.0, -2.0, 1.0), (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return shelf, high


def read(data, fmt):
    if fmt == "s16":
        n = len(data) // 2
        return [v / 32768.0 for v in struct.unpack("<%dh" % n, data[: n * 2])], 32767 / 32768.0
    n = len(data) // 4
    return list(struct.unpack("<%df" % n, data[: n * 4])), 1.0


def measure(data, rate, channels, fmt="f32"):
    samples, full_scale = read(data, fmt)
    n = len(samples)
    peak = max((abs(s) for s in samples), default=0)
    full = sum(1 for s in samples if abs(s) >= full_scale)
    frames = n // channels
    shelf, high = k_filters(rate)
    power = []  # per channel, the K-weighted squares
    for c in range(channels):
        x = samples[c : frames * channels : channels]
        y = biquad(biquad(x, *shelf), *high)
        power.append([v * v for v in y])
    block, step = int(0.4 * rate), int(0.1 * rate)
    # Running sums make each 400 ms block's mean cheap.
    sums = []
    for p in power:
        acc, run = 0.0, [0.0]
        for v in p:
            acc += v
            run.append(acc)
        sums.append(run)
    blocks = []
    for start in range(0, frames - block + 1, step):
        z = sum((run[start + block] - run[start]) / block for run in sums)
        blocks.append(z)

    def lufs(zs):
        m = sum(zs) / len(zs)
        return -0.691 + 10 * math.log10(m) if m > 0 else -math.inf

    loud = [z for z in blocks if z > 0 and lufs([z]) > -70]
    integrated = -math.inf
    if loud:
        gate = lufs(loud) - 10
        kept = [z for z in loud if lufs([z]) > gate]
        integrated = lufs(kept) if kept else -math.inf
    peak_db = 20 * math.log10(peak) if peak else -math.inf
    return {"samples": n, "peak_dbfs": peak_db, "full": full, "lufs": integrated}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("--format", choices=["f32", "s16"], default="f32")
    ap.add_argument("--rate", type=int, default=44100)
    ap.add_argument("--channels", type=int, default=2)
    args = ap.parse_args()
    with open(args.file, "rb") as f:
        data = f.read()
    r = measure(data, args.rate, args.channels, args.format)
    print("samples=%d peak_dbfs=%.2f full=%d lufs=%.2f" %
          (r["samples"], r["peak_dbfs"], r["full"], r["lufs"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
