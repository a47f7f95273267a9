// Times amf3-ts decoding a file of AMF3 bytes (an array of anonymous dynamic point objects, as a
// Flex-style client writes them) and copying the points out, after a warm-up that lets the JIT
// settle. Prints {"points", "bestMs", "medianMs", "runs"}. Used by bench/amf_decode, which writes the
// file and decodes the same bytes itself.
'use strict';
const fs = require('fs');
const { AMF3 } = require('amf3-ts');

const file = process.argv[2];
if (!file) {
  process.stderr.write('usage: node bench-amf3ts.js <file.amf3>\n');
  process.exit(2);
}
// amf3-ts parses a plain array of byte values fastest; convert once, outside the timing.
const bytes = Array.from(fs.readFileSync(file));

function decodeOnce() {
  const decoded = AMF3.parse(bytes);
  const out = new Array(decoded.length);
  for (let i = 0; i < decoded.length; ++i) {
    const p = decoded[i];
    out[i] = { frequency: p.frequency, amplitude: p.amplitude, alertLevel: p.alertLevel };
  }
  return out;
}

// Warm-up: at least 10 runs and about a second.
const warm = process.hrtime.bigint();
for (let i = 0; i < 10 || (i < 200 && Number(process.hrtime.bigint() - warm) < 1e9); ++i)
  decodeOnce();

const times = [];
let points = 0;
const started = process.hrtime.bigint();
while (times.length < 10 || (times.length < 200 && Number(process.hrtime.bigint() - started) < 3e9)) {
  const t = process.hrtime.bigint();
  points = decodeOnce().length;
  times.push(Number(process.hrtime.bigint() - t) / 1e6);
}
times.sort((a, b) => a - b);
process.stdout.write(JSON.stringify({ points, bestMs: times[0], medianMs: times[Math.floor(times.length / 2)],
                                      runs: times.length }) + '\n');
