// amf3-ts as a black-box oracle.
//   node amf3ts.js decode   stdin: lines "<name> <hex>"; prints {"<name>": value or {"$error": ...}}
//   node amf3ts.js encode   prints {"<name>": {"hex", "value"}} for the values below
'use strict';
const { AMF3 } = require('amf3-ts');
const { normalize } = require('./normalize');

function encodeCases() {
  const shared = { id: 7 };
  const points = [];
  for (let i = 0; i < 100; ++i) {
    points.push({ frequency: 57 + i * 0.6, amplitude: i % 2 ? -1.25 : 3.5, alertLevel: i % 3 ? 'OK' : 'ALERT' });
  }
  return {
    zero: 0,
    int_max: 268435455,
    int_min: -268435456,
    int_over: 268435456,
    int_under: -268435457,
    minus_five: -5,
    fraction: 0.1,
    big: 1e300,
    truthy: true,
    falsy: false,
    nothing: null,
    empty_string: '',
    accented: 'héllo wörld',
    astral: 'x\u{1F600}y',
    repeated_strings: ['abc', 'abc', '', '', 'abc'],
    nested_arrays: [1, [2, [3, []]], 'x'],
    object: { a: 1, b: 'two', c: [3], d: { e: null } },
    shared_reference: { ref1: shared, ref2: shared },
    mixed_array: Object.assign([], [1, 2, 3], { Key: 'Value' }),
    date: new Date(1590796800000),
    points,
  };
}

function main() {
  const mode = process.argv[2];
  if (mode === 'encode') {
    const out = {};
    for (const [name, value] of Object.entries(encodeCases())) {
      out[name] = { hex: Buffer.from(AMF3.stringify(value)).toString('hex'), value: normalize(value) };
    }
    process.stdout.write(JSON.stringify(out) + '\n');
    return;
  }
  if (mode === 'decode') {
    const input = require('fs').readFileSync(0, 'utf8');
    const out = {};
    for (const line of input.split('\n')) {
      const [name, hex] = line.trim().split(/\s+/);
      if (!name) continue;
      try {
        out[name] = normalize(AMF3.parse(Array.from(Buffer.from(hex || '', 'hex'))));
      } catch (e) {
        out[name] = { $error: String(e && e.message) };
      }
    }
    process.stdout.write(JSON.stringify(out) + '\n');
    return;
  }
  process.stderr.write('usage: node amf3ts.js encode|decode\n');
  process.exit(2);
}

main();
