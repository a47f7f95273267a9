// Turns decoded JavaScript values into plain JSON both sides can compare: undefined, dates and
// arrays with extra properties become tagged objects.
'use strict';

function normalize(value, seen = new Set()) {
  if (value === undefined) return { $undefined: true };
  if (value === null || typeof value === 'boolean' || typeof value === 'string') return value;
  if (typeof value === 'number') {
    if (Number.isNaN(value)) return { $number: 'NaN' };
    if (!Number.isFinite(value)) return { $number: value > 0 ? 'Infinity' : '-Infinity' };
    return value;
  }
  if (value instanceof Date) return { $date: value.getTime() };
  if (typeof value !== 'object') return { $unsupported: typeof value };
  if (seen.has(value)) return { $cycle: true };
  seen.add(value);
  let result;
  if (Array.isArray(value)) {
    const keys = Object.keys(value);
    const dense = keys.length === value.length && keys.every((k, i) => k === String(i));
    if (dense) {
      result = value.map((v) => normalize(v, seen));
    } else {
      const entries = {};
      for (const k of keys) entries[k] = normalize(value[k], seen);
      result = { $array: entries };
    }
  } else {
    result = {};
    for (const k of Object.keys(value)) result[k] = normalize(value[k], seen);
  }
  seen.delete(value);
  return result;
}

module.exports = { normalize };
