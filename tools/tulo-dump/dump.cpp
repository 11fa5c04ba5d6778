// dump.cpp -- the tag walker and the records every decoder shares: tag names,
// tag headers, RECT, MATRIX, CXFORM and colours, and the formatting helpers.
#include "dump.hpp"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

namespace dump {
namespace {

// The mask keeps the value to one byte, so two digits and the terminating zero fit in the buffer
// whatever the caller passes.
std::string hex2Byte(unsigned v) {
  char buf[4];
  snprintf(buf, sizeof buf, "%02x", v & 0xFFu);
  return buf;
}

// --- tag names ------------------------------------------------------------------

struct TagCode { const char *enumerator; int code; };
// Expanding blocktypes.def through TULO_TAG puts a tag added there into this table too, and the
// static_assert below then stops the build until kTagNames names it.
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
  // Tags of later versions, up to 10, which this library does not write.
  {    59, "DoInitAction"       },
  {    60, "DefineVideoStream"  },
  {    61, "VideoFrame"         },
  {    62, "DefineFontInfo2"    },
  {    63, "DebugID"            },
  {    64, "EnableDebugger2"    },
  {    65, "ScriptLimits"       },
  {    66, "SetTabIndex"        },
  {    69, "FileAttributes"     },
  {    70, "PlaceObject3"       },
  {    71, "ImportAssets2"      },
  {    73, "DefineFontAlignZones"},
  {    74, "CSMTextSettings"    },
  {    75, "DefineFont3"        },
  {    76, "SymbolClass"        },
  {    77, "Metadata"           },
  {    78, "DefineScalingGrid"  },
  {    82, "DoABC"              },
  {    83, "DefineShape4"       },
  {    84, "DefineMorphShape2"  },
  {    86, "DefineSceneAndFrameLabelData"},
  {    87, "DefineBinaryData"   },
  {    88, "DefineFontName"     },
  {    89, "StartSound2"        },
  {    90, "DefineBitsJPEG4"    },
  {    91, "DefineFont4"        },
  {  1023, "DefineBitsPtr"      },
};

// Returns null for a code without a name; tagName turns that into a printable word. It has to stay
// constexpr because everyTagNamed calls it at compile time.
constexpr const char *nameOf(int code) {
  for (const TagName &t : kTagNames)
    if (t.code == code) return t.name;
  return nullptr;
}

// The check goes one way only: kTagNames may name tags that blocktypes.def lacks, such as the
// later ones, but not the reverse.
constexpr bool everyTagNamed() {
  for (const TagCode &t : kTagCodes)
    if (!nameOf(t.code)) return false;
  return true;
}
static_assert(everyTagNamed(), "a tag of blocktypes.def has no name in kTagNames");

// --- character ids ----------------------------------------------------------------

// The tags that define a character (or sound) id: their body starts with it.
constexpr int kDefinitionTags[] = {
  2, 6, 7, 10, 11, 14, 20, 21, 22, 32, 33, 34, 35, 36, 37, 39, 46, 48,  // up to version 6
  60, 75, 83, 84, 87, 90, 91,                                           // later
};

bool definesId(int code) {
  for (int c : kDefinitionTags)
    if (c == code) return true;
  return false;
}

// The tags whose body starts with the id of a character they refer to:
// what the reference is called.
struct IdReference { int code; const char *what; };
// Each text is the start of a sentence that referenceId completes, as in "PlaceObject places
// character 7, which no tag before defines".
constexpr IdReference kLeadingReferences[] = {
  {  4, "PlaceObject places"                },
  {  5, "RemoveObject removes"              },
  { 13, "DefineFontInfo describes the font" },
  { 15, "StartSound starts the sound"       },
  { 17, "DefineButtonSound gives sounds to the button" },
  { 23, "DefineButtonCxform colours the button" },
  { 59, "DoInitAction initialises the sprite" },
  { 62, "DefineFontInfo2 describes the font" },
};
constexpr int kPlaceObject2Tag = 26;
constexpr unsigned kPlaceHasCharacter = 0x02;
constexpr int kExportAssetsTag = 56;

// Little-endian, so the bytes 34 12 give 0x1234. There is no bounds check here: the caller must
// have made sure that two bytes are left.
uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// Definitions and the references that a tag's own fields make (decoders
// note the ones inside records: button records, bitmap fills).
void checkIds(Context &ctx, int code, const uint8_t *body, size_t length, size_t offset) {
  // Only definitions in the file's own tag list are recorded; at a greater depth the id is neither
  // stored nor checked for a repeat.
  if (definesId(code) && length >= 2 && ctx.depth == 0) {
    const unsigned id = le16(body);
    auto earlier = ctx.defined.find(id);
    // A repeat leaves the stored offset alone, so a third definition is also reported against the
    // first one.
    if (earlier != ctx.defined.end())
      warn(offset, std::string(tagName(code)) + " defines character " + std::to_string(id) +
                       " again (first defined by the tag at offset " +
                       hexOffset(earlier->second) + ")");
    else
      ctx.defined[id] = offset;
  }
  for (const IdReference &r : kLeadingReferences)
    if (r.code == code && length >= 2) referenceId(ctx, offset, le16(body), r.what);
  // The id follows the flags byte and a two-byte depth, hence offset 3 and the minimum of 5 bytes.
  if (code == kPlaceObject2Tag && length >= 5 && (body[0] & kPlaceHasCharacter))
    referenceId(ctx, offset, le16(body + 3), "PlaceObject2 places");
  if (code == kExportAssetsTag && length >= 2) {
    // count, then id and zero-terminated name per asset
    size_t at = 2;
    // The count is not relied on alone: the loop also stops when no whole id is left. For one
    // asset with id 5 and name "ab", the id is at 2, the name at 4 and its zero at 6, so the next
    // asset would start at 7. A name without its zero leaves the position past the end, which ends
    // the loop.
    for (unsigned n = le16(body); n > 0 && at + 2 <= length; --n) {
      referenceId(ctx, offset, le16(body + at), "ExportAssets exports");
      at += 2;
      while (at < length && body[at]) ++at;
      ++at;
    }
  }
}

// Where left-out tags and fields go.
class NullBuffer : public std::streambuf {
 protected:
  // With no put area set, characters written to the buffer end up here. Returning the character
  // instead of EOF reports success, so the stream does not go into a failed state and works again
  // once its real buffer is back.
  int overflow(int c) override { return c; }
};
NullBuffer gNowhere;

constexpr size_t kHexBytesPerLine = 16;

void hexLines(Context &ctx, const uint8_t *body, size_t length) {
  for (size_t at = 0; at < length; at += kHexBytesPerLine) {
    char offset[24];
    snprintf(offset, sizeof offset, "%04zx", at);
    std::string line = ctx.indent() + "hex " + offset;
    for (size_t i = at; i < length && i < at + kHexBytesPerLine; ++i) line += " " + hex2Byte(body[i]);
    ctx.out << line << '\n';
  }
}

// --- tag headers ------------------------------------------------------------------

// RECORDHEADER: UI16 code << 6 | length, the length 0x3F escaping to a UI32.
constexpr int kTagCodeShift = 6;
constexpr unsigned kShortLengthMask = 0x3F;
// The same value as the mask: six set bits mean "see the long field", so a body of 63 bytes or
// more needs the long form, and 62 is the longest short one.
constexpr unsigned kLongLengthEscape = 0x3F;
constexpr size_t kShortHeaderSize = 2;
constexpr size_t kLongHeaderSize = 6;
constexpr int kEndTag = 0;
constexpr int kShowFrameTag = 1;

// Nesting deeper than this is not a movie any player makes sense of (a
// DefineSprite may not even hold another); it also bounds the recursion.
constexpr int kMaxNesting = 16;

// A fault of one tag's fields: the file is malformed, the listing goes on.
void reportMalformed(Context &ctx, size_t offset, const std::string &message) {
  ctx.out.flush();
  error(offset, message);
  ctx.malformed = true;
}

// A fault after which the tags cannot be followed.
void reportError(Context &ctx, size_t offset, const std::string &message) {
  reportMalformed(ctx, offset, message);
  // An enclosing dumpTags clears this flag once the tag holding the broken list is done, while
  // malformed stays set. After a fault in the outermost list both remain set.
  ctx.failed = true;
}

// --- fixed-size fields --------------------------------------------------------------

// RECT and MATRIX fields: a 5-bit width, CXFORM a 4-bit width.
constexpr int kRectWidthBits = 5;
constexpr int kMatrixWidthBits = 5;
constexpr int kCXformWidthBits = 4;
constexpr int kMatrixFractionBits = 16;   // scale and rotate terms: 16.16
constexpr int kCXformFractionBits = 8;    // multipliers: 8.8

std::string hex2(unsigned v) { return hex2Byte(v); }

}  // namespace

// Built on the first call, so it is usable even from the static initialisers of other translation
// units. The reference gives access to the one map in which dumpTags looks up each tag code.
std::map<int, TagDecoder> &decoders() {
  static std::map<int, TagDecoder> registry;
  return registry;
}

// Null until something is assigned through the returned reference, so test it before calling it.
ActionDisassembler &actionDisassembler() {
  static ActionDisassembler hook = nullptr;
  return hook;
}

const char *tagName(int code) {
  const char *name = nameOf(code);
  return name ? name : "Unknown";
}

// Accepts a number or a name in any letter case. A number is taken as it is, even if no tag has
// that code. The limit of four digits covers the largest 10-bit code, 1023, and keeps std::stoi
// from throwing on a huge number. Failure is -2 because -1 is already the code of UnusedBlock in
// kTagNames.
int tagCode(const std::string &name) {
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
    return name.size() <= 4 ? std::stoi(name) : -2;
  auto lower = [](std::string s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F
    // may be; hence the cast.
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const TagName &t : kTagNames)
    if (t.code >= 0 && lower(t.name) == lower(name)) return t.code;
  return -2;
}

// Works in file order: a character defined further on still draws the warning, since only tags
// already passed are in ctx.defined. It does not mark the file as malformed.
void referenceId(Context &ctx, size_t offset, unsigned id, const std::string &what) {
  if (ctx.defined.count(id) || ctx.imported.count(id)) return;
  warn(offset, what + " character " + std::to_string(id) + ", which no tag before defines");
}

// Walks one tag list to its end. Each tag gets a reader limited to its own length, so a decoder
// that reads too little or too much cannot shift the tags after it. Returns false only when the
// list itself cannot be followed; faulty fields inside a tag set ctx.malformed and the walk still
// returns true.
bool dumpTags(Reader &body, Context &ctx, int *showFrames) {
  const std::string tagIndent(size_t(2 * ctx.depth), ' ');
  const char *container = ctx.depth == 0 ? "file" : "DefineSprite";
  static const Options kEverything;
  const Options &options = ctx.options ? *ctx.options : kEverything;
  // A nested list may be entered while ctx.out points at gNowhere because the enclosing tag is
  // left out. ctx.listing then still leads to the real output, so a selected tag inside an
  // unselected one is shown.
  std::streambuf *const listing = ctx.listing ? ctx.listing : ctx.out.rdbuf();
  // Whatever a tag of this list leaves out, the lines after it go where they
  // went before.
  struct Restore {
    std::ostream &out;
    std::streambuf *buffer;
    ~Restore() { out.rdbuf(buffer); }
  } restore{ctx.out, ctx.out.rdbuf()};
  // Depths 0 to 16 pass and 17 is refused before anything is read.
  if (ctx.depth > kMaxNesting) {
    reportError(ctx, body.fileOffset(), "DefineSprite tags nested too deeply");
    return false;
  }
  bool sawEnd = false;
  while (!body.atEnd()) {
    // Taken before the header is read, so messages and ctx.defined refer to the start of the
    // header, not of the body.
    const size_t tagOffset = body.fileOffset();
    ctx.out.rdbuf(listing);
    // The loop condition rules out 0 bytes, so exactly one is left here and the message can say
    // so.
    if (body.remaining() < kShortHeaderSize) {
      reportError(ctx, tagOffset, "truncated tag header: 1 byte left in the " +
                                      std::string(container));
      return false;
    }
    // For example 0x0043 is code 1 with length 3, and 0x00BF is code 2 with the escape 0x3F, whose
    // real length follows in four bytes.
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
    const bool shown = options.tags.empty() || options.tags.count(code);
    ctx.out.rdbuf(shown ? listing : &gNowhere);
    ctx.out << tagIndent << hexOffset(tagOffset) << " tag " << code << ' ' << tagName(code)
            << " length " << length << (longForm ? " long" : "") << '\n';
    // This must come before the body is cut out: sub and bytes below are given a length already
    // known to fit.
    if (length > body.remaining()) {
      reportError(ctx, tagOffset, std::string(tagName(code)) + " tag of length " +
                                      std::to_string(length) + " runs past the end of the " +
                                      container + " (" + byteCount(body.remaining()) +
                                      " left)");
      return false;
    }
    Reader tag = body.sub(length);
    // A second reader over the same body fetches the raw bytes, so the decoder still starts at the
    // first byte and checkIds and hexLines see the whole body however far it reads.
    Reader raw = tag;
    const uint8_t *bytes = raw.bytes(length);
    // The decoder runs even when its output is dropped, so faults in hidden tags are still found
    // and reported.
    ctx.out.rdbuf(shown && !options.brief ? listing : &gNowhere);
    auto it = decoders().find(code);
    if (it != decoders().end()) {
      it->second(tag, ctx, code);
      const std::string what =
          std::string(tagName(code)) + " tag at offset " + hexOffset(tagOffset) + ": ";
      // Tested before the reader's own state: a nested walk that stopped early can leave this tag
      // partly read, and the same fault would be reported twice.
      if (ctx.failed) {
        // The tags nested in this one could not be followed (reported); the
        // tags after it can.
        ctx.failed = false;
      } else if (!tag.ok()) {
        reportMalformed(ctx, tag.errorOffset(), what + tag.error());
      } else if (!tag.atEnd()) {
        reportMalformed(ctx, tag.fileOffset(),
                        what + byteCount(tag.remaining()) +
                            " left over after the decoded fields (length " +
                            std::to_string(length) + ")");
      }
    }
    // Called for hidden tags too, or later references to their characters would draw false
    // warnings. It comes after the decoder, so a sprite's id is not yet recorded here while its
    // nested tags are walked.
    checkIds(ctx, code, bytes, length, tagOffset);
    // Independent of brief: the bytes are printed even when the decoded fields are not.
    if (shown && options.hex) {
      ctx.out.rdbuf(listing);
      hexLines(ctx, bytes, length);
    }
    // Assigned for each tag rather than only set, so an End followed by further tags does not
    // count and the warning below appears. An empty list draws it as well.
    sawEnd = code == kEndTag;
    if (code == kShowFrameTag && showFrames) ++*showFrames;
  }
  if (!sawEnd) warn(body.fileOffset(), std::string("the ") + container + " has no End tag at its end");
  return true;
}

// The edges are stored as xmin, xmax, ymin, ymax, all n bits wide. With n = 15 that is 5 + 60 = 65
// bits, and the final align moves on to the end of the ninth byte.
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

// Scale and rotate are optional pairs, each with a flag and a width of its own; the translation
// has no flag. An absent scale keeps 65536, which prints as 1, and an absent rotation prints as 0.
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
  // Declarators are evaluated from left to right, so tx is read first. As operands of one
  // expression the two reads would have no fixed order.
  const int32_t tx = r.sbits(n), ty = r.sbits(n);
  r.align();
  return "[scale " + fixedDecimal(scaleX, kMatrixFractionBits) + " " +
         fixedDecimal(scaleY, kMatrixFractionBits) + " rotate " +
         fixedDecimal(rotate0, kMatrixFractionBits) + " " +
         fixedDecimal(rotate1, kMatrixFractionBits) + " translate " + std::to_string(tx) + " " +
         std::to_string(ty) + "]";
}

// Both groups share one width. Multipliers are printed as fractions, 256 being 1, and the added
// terms as whole numbers.
std::string readCXform(Reader &r, bool withAlpha) {
  r.align();
  const bool hasAdd = r.ubits(1), hasMult = r.ubits(1);
  const int n = int(r.ubits(kCXformWidthBits));
  const int channels = withAlpha ? 4 : 3;
  // Reads from the stream while it formats, so each call uses up the next group of terms.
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
  // The flag for the added terms comes first, but the multipliers are stored first; swapping these
  // two lines would mix up the groups.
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
  // Read in a statement of its own so that the colour bytes are consumed before alpha; the
  // operands of + have no guaranteed order.
  const std::string rgb = readRGB(r);
  return rgb + hex2(r.u8());
}

// Pads to at least four digits and grows beyond that: 10 becomes 0x000a.
std::string hexOffset(size_t offset) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%04zx", offset);
  return buf;
}

std::string hexByte(unsigned v) { return "0x" + hex2(v); }

std::string byteCount(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// For 98304 with 16 fraction bits the whole part is 1 and the rest 32768; ten times that, shifted
// by 16, is the digit 5 with nothing left, giving "1.5". The sign is handled apart, so -384 with 8
// bits gives "-1.5" and not a value rounded downwards.
std::string fixedDecimal(int64_t value, int fractionBits) {
  // value / 2^fractionBits has at most fractionBits decimal places; print
  // them all and trim the zeros, so that every value prints exactly.
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
  // counterpart does not fit the signed type.
  const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  const uint64_t one = uint64_t(1) << fractionBits;
  std::string s = (negative ? "-" : "") + std::to_string(magnitude >> fractionBits);
  uint64_t fraction = magnitude & (one - 1);
  if (fraction) {
    s += '.';
    // Every multiplication by ten brings in a factor of two, so the loop ends after at most
    // fractionBits digits. The product must fit in 64 bits, which holds for up to 60 fraction
    // bits.
    while (fraction) {
      fraction *= 10;
      s += char('0' + (fraction >> fractionBits));
      fraction &= one - 1;
    }
  }
  return s;
}

// Quotes and backslashes get a backslash, and bytes outside printable ASCII become \x and two
// digits, so a newline reads \x0a and the result stays on one line. Multi-byte characters appear
// byte by byte.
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

// The former streams are saved before the new ones are installed, and the destructor puts them
// back. Scopes must therefore end in the reverse order of their creation, and both streams must
// outlive the scope.
DiagnosticsScope::DiagnosticsScope(std::ostream &out, std::ostream &diagnostics)
    : out_(listing), diagnostics_(diagnosticStream) {
  listing = &out;
  diagnosticStream = &diagnostics;
}

DiagnosticsScope::~DiagnosticsScope() {
  listing = out_;
  diagnosticStream = diagnostics_;
}

// Flushing the listing first keeps the message behind the lines it belongs to when both streams
// reach the same terminal. Unlike reportMalformed, this leaves the context's flags alone.
void warn(size_t offset, const std::string &message) {
  listing->flush();
  *diagnosticStream << "tulo-dump: warning at offset " << hexOffset(offset) << ": " << message
                    << '\n';
}

// Only prints; code that holds a Context goes through reportMalformed or reportError, which also
// record the fault.
void error(size_t offset, const std::string &message) {
  listing->flush();
  *diagnosticStream << "tulo-dump: error at offset " << hexOffset(offset) << ": " << message
                    << '\n';
}

}  // namespace dump
