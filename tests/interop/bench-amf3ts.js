// Times amf3-ts decoding a file of AMF3 bytes (an array of anonymous dynamic point objects, as a
// Flex-style client writes them) and copying the points out. Prints {"points", "bestMs", "medianMs"}.
// Used by bench/amf_decode, which writes the file.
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

const times = [];
let points = 0;
const started = process.hrtime.bigint();
while (times.length < 5 || (times.length < 200 && Number(process.hrtime.bigint() - started) < 3e9)) {
  const t = process.hrtime.bigint();
  const decoded = AMF3.parse(bytes);
  const out = new Array(decoded.length);
  for (let i = 0; i < decoded.length; ++i) {
    const p = decoded[i];
    out[i] = { frequency: p.frequency, amplitude: p.amplitude, alertLevel: p.alertLevel };
  }
  times.push(Number(process.hrtime.bigint() - t) / 1e6);
  points = out.length;
}
times.sort((a, b) => a - b);
process.stdout.write(JSON.stringify({ points, bestMs: times[0], medianMs: times[Math.floor(times.length / 2)] }) + '\n');
