// tulo.cpp -- the process-wide settings: target version, user-unit scale,
// cubic threshold and the character id counter.  All of them are plain
// exported variables with static initialisers, so the library works without
// an initialisation call; Tulo_init puts the numbers back to their defaults.
#include "tulo.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" {

int SWF_versionNum = tulo::kDefaultVersion;
float Tulo_scale = tulo::kDefaultScale;
int Tulo_cubicThreshold = tulo::kDefaultCubicThreshold;
int SWF_gNumCharacters = 0;

int Tulo_init(void) {
  SWF_gNumCharacters = 0;
  SWF_versionNum = tulo::kDefaultVersion;
  Tulo_cubicThreshold = tulo::kDefaultCubicThreshold;
  Tulo_scale = tulo::kDefaultScale;
  return 0;
}

void Tulo_cleanup(void) { Tulo_cleanupFonts(); }

void Tulo_setScale(float scale) { Tulo_scale = scale; }

float Tulo_getScale(void) { return Tulo_scale; }

void Tulo_setCubicThreshold(int num) { Tulo_cubicThreshold = num; }

void Tulo_setWarnFunction(SWFMsgFunc warn) { setSWFWarnFunction(warn); }

void Tulo_setErrorFunction(SWFMsgFunc error) { setSWFErrorFunction(error); }

void Tulo_useSWFVersion(int version) {
  if (version < 4 || version > 6)
    SWF_error("Only SWF versions 4, 5 and 6 are currently supported!\n");
  // Stored even when out of range and the handler returned.
  SWF_versionNum = version;
}

FILE *Tulo_fopen(const char *filename, const char *mode) { return std::fopen(filename, mode); }

int Tulo_fclose(FILE *fp) { return std::fclose(fp); }

}  // extern "C"

namespace tulo {

namespace {
// 0: no movie is being written.
int gLayoutVersion = 0;
}  // namespace

int layoutVersion() { return gLayoutVersion ? gLayoutVersion : SWF_versionNum; }

LayoutVersionScope::LayoutVersionScope(int version) : saved_(gLayoutVersion) { gLayoutVersion = version; }

LayoutVersionScope::~LayoutVersionScope() { gLayoutVersion = saved_; }

bool allFinite(const char *operation, std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) {
      SWF_error("%s: a value is not a finite number; the call is ignored", operation);
      return false;
    }
  }
  return true;
}

void outOfMemory() {
  SWF_error("Out of memory");
  // The handler may return, but there is no state to go on with.
  std::exit(EXIT_FAILURE);
}

int toTwips(float v) {
  // The product is formed in float, as the stored twips have always been.
  const double twips = std::floor(static_cast<double>(v * Tulo_scale) + 0.5);
  // Beyond the int range (or NaN) the value is pinned to the range's end,
  // where the record writers report it as too large for the file.
  if (!(twips >= static_cast<double>(INT_MIN))) return twips < 0 ? INT_MIN : INT_MAX;
  if (twips > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(twips);
}

}  // namespace tulo
