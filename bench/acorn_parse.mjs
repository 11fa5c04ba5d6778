// Parses a script with acorn each time a line arrives on standard input
// and answers with the seconds the parse took, so that a benchmark can time
// it in turn with its own work.  Usage: node acorn_parse.mjs FILE
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { parse } from 'acorn';

const text = readFileSync(process.argv[2], 'utf8');
// Warm the JIT before the first measured parse.
for (let i = 0; i < 5; ++i) parse(text, { ecmaVersion: 5 });
const lines = createInterface({ input: process.stdin });
for await (const _ of lines) {
  const start = process.hrtime.bigint();
  parse(text, { ecmaVersion: 5 });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  process.stdout.write(`${seconds}\n`);
}
