// dump_textfield.cpp -- the decoder of DefineEditText (text fields).  The
// font a field names must be defined before it in the file, by a font tag
// or an ImportAssets tag.
//
//   DefineEditText      id N / bounds (...) /
//                       flags 0xNNNN (text,wordwrap,multiline,password,readonly,
//                       color,maxlength,font,autosize,layout,noselect,border,
//                       html,outlines), the 16 bits with the first byte low,
//                       then the fields the flags name:
//                         font N height H             with font
//                         color #rrggbbaa             with color
//                         maxlength N                 with maxlength
//                         align left|right|center|justify leftmargin L
//                           rightmargin R indent I leading D   with layout
//                       and always the variable name, then the text:
//                         variable "x"
//                         text "x"                    with text
//   Reserved flag bits (0x8000, 0x0400) make the tag malformed: a later
//   version's fields follow them, which this layout does not describe.
#include <ostream>
#include <string>

#include "dump.hpp"

namespace {

using dump::Context;
using dump::Reader;

constexpr int kDefineEditText = 37;

constexpr unsigned kHasText = 0x0080;
constexpr unsigned kHasTextColor = 0x0004;
constexpr unsigned kHasMaxLength = 0x0002;
constexpr unsigned kHasFont = 0x0001;
constexpr unsigned kHasLayout = 0x2000;
constexpr unsigned kReserved = 0x8400;

struct FlagName { unsigned bit; const char *name; };
constexpr FlagName kFlags[] = {
  /* bit     name        */
  { 0x0080, "text"      },
  { 0x0040, "wordwrap"  },
  { 0x0020, "multiline" },
  { 0x0010, "password"  },
  { 0x0008, "readonly"  },
  { 0x0004, "color"     },
  { 0x0002, "maxlength" },
  { 0x0001, "font"      },
  { 0x4000, "autosize"  },
  { 0x2000, "layout"    },
  { 0x1000, "noselect"  },
  { 0x0800, "border"    },
  { 0x0200, "html"      },
  { 0x0100, "outlines"  },
};

constexpr const char *kAlignments[] = {"left", "right", "center", "justify"};
constexpr unsigned kAlignmentCount = sizeof kAlignments / sizeof kAlignments[0];

std::string flagText(unsigned flags) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(flags >> shift) & 0xF];
  std::string names;
  for (const FlagName &f : kFlags) {
    if (!(flags & f.bit)) continue;
    if (!names.empty()) names += ',';
    names += f.name;
  }
  return text + " (" + names + ")";
}

void decodeDefineEditText(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16();
  const std::string bounds = dump::readRect(body);
  const size_t flagsOffset = body.fileOffset();
  const unsigned low = body.u8();
  const unsigned flags = low | (unsigned(body.u8()) << 8);
  if (!body.ok()) return;
  const std::string in = ctx.indent();
  ctx.out << in << "id " << id << '\n'
          << in << "bounds " << bounds << '\n'
          << in << "flags " << flagText(flags) << '\n';
  if (flags & kReserved) {
    body.failAt(flagsOffset, "reserved flag bits " + flagText(flags & kReserved) + " are set");
    return;
  }
  if (flags & kHasFont) {
    const size_t fontOffset = body.fileOffset();
    const unsigned font = body.u16();
    const unsigned height = body.u16();
    if (!body.ok()) return;
    ctx.out << in << "font " << font << " height " << height << '\n';
    if (!ctx.fonts.count(font) && !ctx.imported.count(font)) {
      body.failAt(fontOffset, "the field names font " + std::to_string(font) + ", which is not defined before it");
      return;
    }
  }
  if (flags & kHasTextColor) {
    const std::string color = dump::readRGBA(body);
    if (body.ok()) ctx.out << in << "color " << color << '\n';
  }
  if (flags & kHasMaxLength) {
    const unsigned length = body.u16();
    if (body.ok()) ctx.out << in << "maxlength " << length << '\n';
  }
  if (flags & kHasLayout) {
    const size_t alignOffset = body.fileOffset();
    const unsigned align = body.u8();
    const unsigned left = body.u16();
    const unsigned right = body.u16();
    const unsigned indent = body.u16();
    const int leading = body.s16();
    if (!body.ok()) return;
    const std::string alignName = align < kAlignmentCount ? kAlignments[align] : std::to_string(align);
    ctx.out << in << "align " << alignName << " leftmargin " << left << " rightmargin " << right << " indent "
            << indent << " leading " << leading << '\n';
    if (align >= kAlignmentCount)
      dump::warn(alignOffset, "alignment " + std::to_string(align) + " is not one of 0 to 3");
  }
  const std::string variable = body.str();
  if (!body.ok()) return;
  ctx.out << in << "variable " << dump::quoted(variable) << '\n';
  if (flags & kHasText) {
    const std::string text = body.str();
    if (body.ok()) ctx.out << in << "text " << dump::quoted(text) << '\n';
  }
}

TULO_DUMP_DECODER(kDefineEditText, decodeDefineEditText);

}  // namespace
