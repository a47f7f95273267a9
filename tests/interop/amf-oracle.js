// Decodes every fixture the `amf` package ships with that package (its AMF0 reader), reading values
// until the bytes end. Prints {"<file>": {"values": [...]} or {"error": "..."}}.
'use strict';
const fs = require('fs');
const path = require('path');
const amf = require('amf');
const { normalize } = require('./normalize');

const dir = path.join(path.dirname(require.resolve('amf/package.json')), 'test', 'fixtures');
const out = {};
for (const file of fs.readdirSync(dir).sort()) {
  const data = fs.readFileSync(path.join(dir, file));
  try {
    const info = { offset: 0 };
    const values = [];
    while (info.offset < data.length) values.push(normalize(amf.read(data, info)));
    out[file] = { values };
  } catch (e) {
    out[file] = { error: String(e && e.message) };
  }
}
process.stdout.write(JSON.stringify(out) + '\n');
