// dump.cpp -- the tag walker and the records every decoder shares: tag names,
// tag headers, RECT, MATRIX, CXFORM and colours, and the formatting helpers.
#include "dump.hpp"

#include <cstdio>
#include <iostream>
#include <string>

namespace dump {
namespace {

// --- tag names ------------------------------------------------------------------

struct TagCode { const char *enumerator; int code; };
constexpr TagCode kTagCodes[] = {
#define TULO_TAG(name, code, isCharacter, alwaysLongHeader) {#name, code},
#include "blocks/blocktypes.def"
#undef TULO_TAG
};

// The customary name of each tag of blocktypes.def, as SWF tools print it.
struct TagName { int code; const char *name; };
constexpr TagName kTagNames[] = {
  /* code  name                 */
  {    -1, "UnusedBlock"        },
  {     0, "End"                },
  {     1, "ShowFrame"          },
  {     2, "DefineShape"        },
  {     3, "FreeCharacter"      },
  {     4, "PlaceObject"        },
  {     5, "RemoveObject"       },
  {     6, "DefineBits"         },
  {     7, "DefineButton"       },
  {     8, "JPEGTables"         },
  {     9, "SetBackgroundColor" },
  {    10, "DefineFont"         },
  {    11, "DefineText"         },
  {    12, "DoAction"           },
  {    13, "DefineFontInfo"     },
  {    14, "DefineSound"        },
  {    15, "StartSound"         },
  {    17, "DefineButtonSound"  },
  {    18, "SoundStreamHead"    },
  {    19, "SoundStreamBlock"   },
  {    20, "DefineBitsLossless" },
  {    21, "DefineBitsJPEG2"    },
  {    22, "DefineShape2"       },
  {    23, "DefineButtonCxform" },
  {    24, "Protect"            },
  {    25, "PathsArePostScript" },
  {    26, "PlaceObject2"       },
  {    28, "RemoveObject2"      },
  {    29, "SyncFrame"          },
  {    31, "FreeAll"            },
  {    32, "DefineShape3"       },
  {    33, "DefineText2"        },
  {    34, "DefineButton2"      },
  {    35, "DefineBitsJPEG3"    },
  {    36, "DefineBitsLossless2"},
  {    37, "DefineEditText"     },
  {    38, "DefineVideo"        },
  {    39, "DefineSprite"       },
  {    40, "NameCharacter"      },
  {    41, "SerialNumber"       },
  {    42, "DefineTextFormat"   },
  {    43, "FrameLabel"         },
  {    45, "SoundStreamHead2"   },
  {    46, "DefineMorphShape"   },
  {    47, "FrameTag"           },
  {    48, "DefineFont2"        },
  {    49, "GenCommand"         },
  {    50, "DefineCommandObj"   },
  {    51, "CharacterSet"       },
  {    52, "FontRef"            },
  {    56, "ExportAssets"       },
  {    57, "ImportAssets"       },
  {    58, "EnableDebugger"     },
  {  1023, "DefineBitsPtr"      },
};

constexpr const char *nameOf(int code) {
  for (const TagName &t : kTagNames)
    if (t.code == code) return t.name;
  return nullptr;
}

constexpr bool everyTagNamed() {
  for (const TagCode &t : kTagCodes)
    if (!nameOf(t.code)) return false;
  return true;
}
static_assert(everyTagNamed(), "a tag of blocktypes.def has no name in kTagNames");

// --- tag headers ------------------------------------------------------------------

// RECORDHEADER: UI16 code << 6 | length, the length 0x3F escaping to a UI32.
constexpr int kTagCodeShift = 6;
constexpr unsigned kShortLengthMask = 0x3F;
constexpr unsigned kLongLengthEscape = 0x3F;
constexpr size_t kShortHeaderSize = 2;
constexpr size_t kLongHeaderSize = 6;
constexpr int kEndTag = 0;
constexpr int kShowFrameTag = 1;

// Nesting deeper than this is not a movie any player makes sense of (a
// DefineSprite may not even hold another); it also bounds the recursion.
constexpr int kMaxNesting = 16;

void reportError(Context &ctx, size_t offset, const std::string &message) {
  ctx.out.flush();
  error(offset, message);
  ctx.failed = true;
}

// --- fixed-size fields --------------------------------------------------------------

// RECT and MATRIX fields: a 5-bit width, CXFORM a 4-bit width.
constexpr int kRectWidthBits = 5;
constexpr int kMatrixWidthBits = 5;
constexpr int kCXformWidthBits = 4;
constexpr int kMatrixFractionBits = 16;   // scale and rotate terms: 16.16
constexpr int kCXformFractionBits = 8;    // multipliers: 8.8

std::string hex2(unsigned v) {
  char buf[4];
  snprintf(buf, sizeof buf, "%02x", v & 0xFFu);
  return buf;
}

}  // namespace

std::map<int, TagDecoder> &decoders() {
  static std::map<int, TagDecoder> registry;
  return registry;
}

ActionDisassembler &actionDisassembler() {
  static ActionDisassembler hook = nullptr;
  return hook;
}

const char *tagName(int code) {
  const char *name = nameOf(code);
  return name ? name : "Unknown";
}

bool dumpTags(Reader &body, Context &ctx, int *showFrames) {
  const std::string tagIndent(size_t(2 * ctx.depth), ' ');
  const char *container = ctx.depth == 0 ? "file" : "DefineSprite";
  if (ctx.depth > kMaxNesting) {
    reportError(ctx, body.fileOffset(), "DefineSprite tags nested too deeply");
    return false;
  }
  bool sawEnd = false;
  while (!body.atEnd()) {
    const size_t tagOffset = body.fileOffset();
    if (body.remaining() < kShortHeaderSize) {
      reportError(ctx, tagOffset, "truncated tag header: 1 byte left in the " +
                                      std::string(container));
      return false;
    }
    const unsigned codeAndLength = body.u16();
    const int code = int(codeAndLength >> kTagCodeShift);
    size_t length = codeAndLength & kShortLengthMask;
    const bool longForm = length == kLongLengthEscape;
    if (longForm) {
      if (body.remaining() < kLongHeaderSize - kShortHeaderSize) {
        reportError(ctx, tagOffset, "truncated tag header: the long length field of tag " +
                                        std::to_string(code) + " needs 4 bytes, " +
                                        byteCount(body.remaining()) + " left");
        return false;
      }
      length = body.u32();
    }
    ctx.out << tagIndent << hexOffset(tagOffset) << " tag " << code << ' ' << tagName(code)
            << " length " << length << (longForm ? " long" : "") << '\n';
    if (length > body.remaining()) {
      reportError(ctx, tagOffset, std::string(tagName(code)) + " tag of length " +
                                      std::to_string(length) + " runs past the end of the " +
                                      container + " (" + byteCount(body.remaining()) +
                                      " left)");
      return false;
    }
    Reader tag = body.sub(length);
    auto it = decoders().find(code);
    if (it != decoders().end()) {
      it->second(tag, ctx, code);
      if (ctx.failed) return false;  // reported by a nested tag list
      const std::string what =
          std::string(tagName(code)) + " tag at offset " + hexOffset(tagOffset) + ": ";
      if (!tag.ok()) {
        reportError(ctx, tag.errorOffset(), what + tag.error());
        return false;
      }
      if (!tag.atEnd()) {
        reportError(ctx, tag.fileOffset(),
                    what + byteCount(tag.remaining()) +
                        " left over after the decoded fields (length " +
                        std::to_string(length) + ")");
        return false;
      }
    }
    sawEnd = code == kEndTag;
    if (code == kShowFrameTag && showFrames) ++*showFrames;
  }
  if (!sawEnd) warn(body.fileOffset(), std::string("the ") + container + " has no End tag at its end");
  return true;
}

Rect readRectFields(Reader &r) {
  r.align();
  const int n = int(r.ubits(kRectWidthBits));
  Rect rect;
  rect.xmin = r.sbits(n);
  rect.xmax = r.sbits(n);
  rect.ymin = r.sbits(n);
  rect.ymax = r.sbits(n);
  r.align();
  return rect;
}

std::string rectText(const Rect &rect) {
  return "(" + std::to_string(rect.xmin) + "," + std::to_string(rect.xmax) + "," +
         std::to_string(rect.ymin) + "," + std::to_string(rect.ymax) + ")";
}

std::string readRect(Reader &r) { return rectText(readRectFields(r)); }

std::string readMatrix(Reader &r) {
  r.align();
  int64_t scaleX = 1 << kMatrixFractionBits, scaleY = scaleX, rotate0 = 0, rotate1 = 0;
  if (r.ubits(1)) {
    const int n = int(r.ubits(kMatrixWidthBits));
    scaleX = r.sbits(n);
    scaleY = r.sbits(n);
  }
  if (r.ubits(1)) {
    const int n = int(r.ubits(kMatrixWidthBits));
    rotate0 = r.sbits(n);
    rotate1 = r.sbits(n);
  }
  const int n = int(r.ubits(kMatrixWidthBits));
  const int32_t tx = r.sbits(n), ty = r.sbits(n);
  r.align();
  return "[" + fixedDecimal(scaleX, kMatrixFractionBits) + " " +
         fixedDecimal(scaleY, kMatrixFractionBits) + " " +
         fixedDecimal(rotate0, kMatrixFractionBits) + " " +
         fixedDecimal(rotate1, kMatrixFractionBits) + " " + std::to_string(tx) + " " +
         std::to_string(ty) + "]";
}

std::string readCXform(Reader &r, bool withAlpha) {
  r.align();
  const bool hasAdd = r.ubits(1), hasMult = r.ubits(1);
  const int n = int(r.ubits(kCXformWidthBits));
  const int channels = withAlpha ? 4 : 3;
  auto list = [&](bool fixed) {
    std::string s = "(";
    for (int c = 0; c < channels; ++c) {
      if (c) s += ",";
      const int32_t v = r.sbits(n);
      s += fixed ? fixedDecimal(v, kCXformFractionBits) : std::to_string(v);
    }
    return s + ")";
  };
  std::string s;
  if (hasMult) s += "mult" + list(true);
  if (hasAdd) s += std::string(hasMult ? " " : "") + "add" + list(false);
  r.align();
  return s.empty() ? "identity" : s;
}

std::string readRGB(Reader &r) {
  const unsigned red = r.u8(), green = r.u8(), blue = r.u8();
  return "#" + hex2(red) + hex2(green) + hex2(blue);
}

std::string readRGBA(Reader &r) {
  const std::string rgb = readRGB(r);
  return rgb + hex2(r.u8());
}

std::string hexOffset(size_t offset) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%04zx", offset);
  return buf;
}

std::string hexByte(unsigned v) { return "0x" + hex2(v); }

std::string byteCount(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string fixedDecimal(int64_t value, int fractionBits) {
  // value / 2^fractionBits has at most fractionBits decimal places; print
  // them all and trim the zeros, so that every value prints exactly.
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  const uint64_t one = uint64_t(1) << fractionBits;
  std::string s = (negative ? "-" : "") + std::to_string(magnitude >> fractionBits);
  uint64_t fraction = magnitude & (one - 1);
  if (fraction) {
    s += '.';
    while (fraction) {
      fraction *= 10;
      s += char('0' + (fraction >> fractionBits));
      fraction &= one - 1;
    }
  }
  return s;
}

std::string quoted(const std::string &s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\x" + hex2(c);
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

namespace {
// The streams of the innermost DiagnosticsScope.
std::ostream *listing = &std::cout;
std::ostream *diagnosticStream = &std::cerr;
}  // namespace

DiagnosticsScope::DiagnosticsScope(std::ostream &out, std::ostream &diagnostics)
    : out_(listing), diagnostics_(diagnosticStream) {
  listing = &out;
  diagnosticStream = &diagnostics;
}

DiagnosticsScope::~DiagnosticsScope() {
  listing = out_;
  diagnosticStream = diagnostics_;
}

void warn(size_t offset, const std::string &message) {
  listing->flush();
  *diagnosticStream << "tulo-dump: warning at offset " << hexOffset(offset) << ": " << message
                    << '\n';
}

void error(size_t offset, const std::string &message) {
  listing->flush();
  *diagnosticStream << "tulo-dump: error at offset " << hexOffset(offset) << ": " << message
                    << '\n';
}

}  // namespace dump
