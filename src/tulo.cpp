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

// Every user-unit conversion multiplies by the scale and every getter
// divides by it: a scale that is not a positive number has no meaning.
void Tulo_setScale(float scale) {
  if (!tulo::allFinite(__func__, {scale})) return;
  if (!(scale > 0)) {
    SWF_error("Tulo_setScale: the scale must be above 0; %g is ignored", scale);
    return;
  }
  Tulo_scale = scale;
}

float Tulo_getScale(void) { return Tulo_scale; }

void Tulo_setCubicThreshold(int num) {
  // Below one twip no piece can get closer than the rounding to twips
  // allows, and the approximation would halve pieces to no end.
  if (num < 1) {
    SWF_error("Tulo_setCubicThreshold: the threshold must be at least 1 twip; %i is ignored", num);
    return;
  }
  Tulo_cubicThreshold = num;
}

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

const char *Tulo_getVersion(void) { return TULO_VERSION_STRING; }

int Tulo_getVersionNumber(void) { return TULO_VERSION_NUMBER; }

}  // extern "C"

namespace tulo {

namespace {
// 0: no movie is being written.
int gLayoutVersion = 0;
}  // namespace

int layoutVersion() { return gLayoutVersion ? gLayoutVersion : SWF_versionNum; }

LayoutVersionScope::LayoutVersionScope(int version) : saved_(gLayoutVersion) { gLayoutVersion = version; }

LayoutVersionScope::~LayoutVersionScope() { gLayoutVersion = saved_; }

int checkedUI16(const char *operation, const char *what, int value) {
  constexpr int kMaxUI16 = 0xFFFF;
  if (value >= 0 && value <= kMaxUI16) return value;
  const int pinned = value < 0 ? 0 : kMaxUI16;
  SWF_warn("%s: %s %d is outside 0 to 65535; %d is used", operation, what, value, pinned);
  return pinned;
}

bool allFinite(const char *operation, std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) {
      SWF_error("%s: a value is not a finite number; the call is ignored", operation);
      return false;
    }
  }
  return true;
}

void reportBeyondTwips(const char *operation) {
  SWF_error("%s: a value is beyond the twip range; the call is ignored", operation);
}

bool checkedTwips(const char *operation, std::initializer_list<float> values, int *twips) {
  for (float v : values) {
    if (!allFinite(operation, {v})) return false;
  }
  int *out = twips;
  for (float v : values) {
    // As toTwips, without the pinning.
    const double t = std::floor(static_cast<double>(v * Tulo_scale) + 0.5);
    if (!(t >= static_cast<double>(INT_MIN) && t <= static_cast<double>(INT_MAX))) {
      reportBeyondTwips(operation);
      return false;
    }
    *out++ = static_cast<int>(t);
  }
  return true;
}

bool anglesInRange(const char *operation, std::initializer_list<float> degrees) {
  for (float d : degrees) {
    if (std::fabs(d) > kMaxDegrees) {
      SWF_error("%s: an angle is beyond 16777216 degrees; the call is ignored", operation);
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
