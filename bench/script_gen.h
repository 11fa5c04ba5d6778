// script_gen.h -- the script the compiler benchmarks compile.
#ifndef TULO_BENCH_SCRIPT_GEN_H
#define TULO_BENCH_SCRIPT_GEN_H

#include <cstdio>
#include <string>

// A mix of the statements scripts are made of, one per line: assignments
// with arithmetic and strings, calls, member and element access, objects and
// arrays, branches, loops and top-level function declarations.  Names repeat
// every 100 lines, as in real scripts, so the constant pool stays small.
inline std::string generateScript(int lines) {
  std::string s;
  char buf[256];
  for (int i = 0; i < lines; ++i) {
    int n = i % 100;
    switch (i % 10) {
      case 0: snprintf(buf, sizeof buf, "function f%d(a, b) { return a * b + %d; }\n", n, i); break;
      case 1: snprintf(buf, sizeof buf, "v%d = v%d + 3 * (w %% 7) - %d.5;\n", n, (n + 1) % 100, i); break;
      case 2: snprintf(buf, sizeof buf, "s%d = \"item \" + v%d + \" of \" + total;\n", n, n); break;
      case 3: snprintf(buf, sizeof buf, "if (v%d > %d && !done) { count++; } else { count -= 2; }\n", n, i); break;
      case 4: snprintf(buf, sizeof buf, "for (i = 0; i < %d; i++) { sum += i * v%d; }\n", n + 1, n); break;
      case 5: snprintf(buf, sizeof buf, "o.p%d = [1, 2, \"three\", {x: %d, y: v%d}];\n", n, i, n); break;
      case 6: snprintf(buf, sizeof buf, "trace(f%d(v%d, %d) + o.p%d[1]);\n", n - n % 10, n, i, n); break;
      case 7: snprintf(buf, sizeof buf, "while (k%d < 10) { k%d += 1; if (k%d == 5) break; }\n", n, n, n); break;
      case 8: snprintf(buf, sizeof buf, "r = v%d ? o.m%d(1, \"a\", v%d) : random(%d);\n", n, n, n, i); break;
      default: snprintf(buf, sizeof buf, "switch (v%d) { case 1: a = 1; break; case 2: a = 2; default: a = 0; }\n", n); break;
    }
    s += buf;
  }
  return s;
}

#endif
