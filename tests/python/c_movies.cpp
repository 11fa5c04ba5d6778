// c_movies.cpp -- writes the movies of some of the player tests, built with
// the C interface exactly as those tests build them, for the Python tests
// to compare with the movies the Python package builds (test_movies.py).
//
//   python_c_movies DIR
//
// writes DIR/<name>.swf for each movie below, and the input files they read
// (DIR/halves.png, DIR/dejavu.font, DIR/tone.mp3), which the Python side
// reads too.  Each movie starts from Tulo_init, so its ids start at 1.
#include <png.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../tools/toolrun.hpp"
#include "imagefixtures.hpp"
#include "soundfixtures.hpp"
#include "testutil.hpp"

namespace {

using tulotest::Bytes;

// Builds a fixed list of movies, one function per movie, and writes each into the directory held
// here, which main sets before any builder runs. A builder creates its blocks, adds them to a
// movie, closes the frames and calls save while everything is still alive; only then does it
// destroy the movie. Some builders also write an input file there and build from the same data.
// The two text builders depend on their order, because the first makes the font that the second
// uses.
std::string gDir;

// Serialises the movie, so it has to run before the movie or the blocks placed in it are
// destroyed. The level goes straight to movieBytes; labelledFrames is the one caller that passes
// its own.
void save(SWFMovie movie, const std::string &name, int level = -1) {
  tulotest::writeFile(gDir + "/" + name + ".swf", tulotest::movieBytes(movie, level));
}

// Goes right, down, left and up in relative steps, which keeps the inside on the pen's right; that
// is why callers set a right fill before drawing. With side 40 at (100, 0) the corners are (140,
// 0), (140, 40) and (100, 40), and the pen ends where it began.
void drawSquare(SWFShape s, float side, float x = 0, float y = 0) {
  SWFShape_movePenTo(s, x, y);
  SWFShape_drawLine(s, side, 0);
  SWFShape_drawLine(s, 0, side);
  SWFShape_drawLine(s, -side, 0);
  SWFShape_drawLine(s, 0, -side);
}

// The movie of the PlayerShapes fixture: 320 x 240, 12 fps, white.
SWFMovie shapesMovie() {
  // The caller owns the movie and destroys it after saving.
  SWFMovie m = newSWFMovie();
  SWFMovie_setDimension(m, 320, 240);
  SWFMovie_setRate(m, 12);
  SWFMovie_setBackground(m, 255, 255, 255);
  return m;
}

// PlayerShapes' square(): a filled square with an optional line.
SWFShape square(float side, int r, int g, int b, int lineWidth, std::vector<SWFFill> &fills) {
  // Only the shape is returned, so the fill handle is appended to fills for the caller to destroy.
  // A lineWidth of 0 leaves the shape without a line style.
  SWFShape s = newSWFShape();
  if (lineWidth > 0) SWFShape_setLine(s, lineWidth, 0, 0, 0, 255);
  fills.push_back(SWFShape_addSolidFill(s, r, g, b, 255));
  SWFShape_setRightFill(s, fills.back());
  drawSquare(s, side);
  return s;
}

// PlayerShapes.SquareMovesBetweenFrames
void squareMoves() {
  std::vector<SWFFill> fills;
  SWFMovie m = shapesMovie();
  SWFShape sq = square(60, 255, 0, 0, 4, fills);
  SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(sq));
  SWFDisplayItem_moveTo(item, 40, 40);
  SWFMovie_nextFrame(m);
  // The first frame is already closed, so this move belongs to the second: the square shows at
  // (40, 40), then at (200, 120).
  SWFDisplayItem_moveTo(item, 200, 120);
  SWFMovie_nextFrame(m);
  save(m, "square_moves");
  destroySWFMovie(m);
  for (SWFFill f : fills) destroySWFFill(f);
  destroySWFShape(sq);
}

// PlayerShapes.RadialGradientCircle
void radialGradient() {
  SWFMovie m = shapesMovie();
  SWFGradient g = newSWFGradient();
  SWFGradient_addEntry(g, 0.0f, 255, 0, 0, 255);
  SWFGradient_addEntry(g, 1.0f, 0, 0, 255, 255);
  SWFShape s = newSWFShape();
  SWFFill f = SWFShape_addGradientFill(s, g, FILLSTYLE_RADIAL_GRADIENT);
  // A gradient reaches 16384 twips from its centre. Scaled by 1000/16384 it reaches 1000 twips, or
  // 50 pixels, which is the radius of the circle.
  SWFFill_scaleXYTo(f, 1000.0f / 16384, 1000.0f / 16384);
  SWFShape_setRightFill(s, f);
  SWFShape_movePenTo(s, 0, 0);
  SWFShape_drawCircle(s, 50);
  SWFDisplayItem_moveTo(SWFMovie_add(m, SWFBLOCK(s)), 160, 120);
  SWFMovie_nextFrame(m);
  save(m, "radial_gradient");
  destroySWFMovie(m);
  destroySWFFill(f);
  destroySWFShape(s);
  destroySWFGradient(g);
}

// PlayerShapes.LinearGradientTurnedThroughItsHandle
void linearGradientTurned() {
  SWFMovie m = shapesMovie();
  SWFGradient g = newSWFGradient();
  SWFGradient_addEntry(g, 0.0f, 255, 0, 0, 255);
  SWFGradient_addEntry(g, 1.0f, 0, 0, 255, 255);
  SWFShape s = newSWFShape();
  SWFFill f = SWFShape_addGradientFill(s, g, FILLSTYLE_LINEAR_GRADIENT);
  // A linear gradient is 32768 twips wide, so this factor makes it 2000 twips, the 100 pixels of
  // the square's side. It is centred on the origin, hence the move to (50, 50), the middle of the
  // square; the quarter turn runs it along the height instead of the width.
  SWFFill_scaleXYTo(f, 2000.0f / 32768, 2000.0f / 32768);
  SWFFill_rotateTo(f, 90);
  SWFFill_moveTo(f, 50, 50);
  SWFShape_setRightFill(s, f);
  drawSquare(s, 100);
  // Half the side is 50, so the square's middle lands on (160, 120), the centre of the stage.
  SWFDisplayItem_moveTo(SWFMovie_add(m, SWFBLOCK(s)), 110, 70);
  SWFMovie_nextFrame(m);
  save(m, "linear_gradient_turned");
  destroySWFMovie(m);
  destroySWFFill(f);
  destroySWFShape(s);
  destroySWFGradient(g);
}

// PlayerShapes.MorphFollowsItsRatio (redToBlueMorph)
void morphRatios() {
  SWFMovie m = shapesMovie();
  SWFMorph mo = newSWFMorphShape();
  // Both shapes are obtained from the morph, and only the morph is destroyed at the end.
  SWFShape start = SWFMorph_getShape1(mo);
  SWFShape end = SWFMorph_getShape2(mo);
  SWFFill red = SWFShape_addSolidFill(start, 255, 0, 0, 255);
  SWFShape_setRightFill(start, red);
  drawSquare(start, 40);
  SWFFill blue = SWFShape_addSolidFill(end, 0, 0, 255, 255);
  SWFShape_setRightFill(end, blue);
  // Drawn like the start shape, with one fill and the same four edges, so the edges pair up. The
  // end lies 100 pixels to the right: at ratio 0.5 the left edge is at 50, which the item's offset
  // of 20 puts at x 70.
  drawSquare(end, 40, 100, 0);
  const float ratios[] = {0.0f, 0.5f, 1.0f};
  for (int row = 0; row < 3; ++row) {
    // One morph is placed three times, each item with its own ratio, in rows at y 20, 90 and 160.
    SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(mo));
    SWFDisplayItem_moveTo(item, 20, 20 + 70 * row);
    SWFDisplayItem_setRatio(item, ratios[row]);
  }
  SWFMovie_nextFrame(m);
  save(m, "morph_ratios");
  destroySWFMovie(m);
  destroySWFFill(red);
  destroySWFFill(blue);
  destroySWFMorph(mo);
}

// PlayerShapes.MovieClipFramesShowInBothInstances
void clipTwoInstances() {
  std::vector<SWFFill> fills;
  SWFMovie m = shapesMovie();
  SWFShape red = square(40, 255, 0, 0, 0, fills);
  SWFShape green = square(40, 0, 160, 0, 0, fills);
  SWFMovieClip mc = newSWFMovieClip();
  SWFDisplayItem first = SWFMovieClip_add(mc, SWFBLOCK(red));
  SWFMovieClip_nextFrame(mc);
  // What is placed stays on display from frame to frame, so the red square must be removed for the
  // clip's second frame to hold only the green one.
  SWFMovieClip_remove(mc, first);
  SWFMovieClip_add(mc, SWFBLOCK(green));
  SWFMovieClip_nextFrame(mc);
  // The same clip is added twice, giving two instances of one character rather than two clips.
  SWFDisplayItem_moveTo(SWFMovie_add(m, SWFBLOCK(mc)), 40, 60);
  SWFDisplayItem_moveTo(SWFMovie_add(m, SWFBLOCK(mc)), 200, 140);
  SWFMovie_nextFrame(m);
  save(m, "clip_two_instances");
  destroySWFMovie(m);
  destroySWFMovieClip(mc);
  for (SWFFill f : fills) destroySWFFill(f);
  destroySWFShape(red);
  destroySWFShape(green);
}

// PlayerMovieTest.PlacementsMoveRecolourAndRemove (its redSquare)
void placements() {
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, 255, 0, 0, 255);
  SWFShape_setRightFill(shape, fill);
  // The handle can go at once: the shape has taken the fill and is still drawn with it below.
  destroySWFFill(fill);
  drawSquare(shape, 40);
  SWFMovie m = newSWFMovie();
  // Size and rate are left at the library's defaults here, unlike in shapesMovie.
  SWFMovie_setBackground(m, 0x20, 0x60, 0xA0);
  SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(shape));
  SWFDisplayItem_moveTo(item, 100, 100);
  // Red is multiplied by 0 and blue gets 255 added, so the red square (255, 0, 0) shows as (0, 0,
  // 255).
  SWFDisplayItem_setColorMult(item, 0, 1, 1, 1);
  SWFDisplayItem_setColorAdd(item, 0, 0, 255, 0);
  SWFMovie_nextFrame(m);
  SWFDisplayItem_moveTo(item, 200, 100);
  SWFDisplayItem_scaleTo(item, 2, 2);
  SWFMovie_nextFrame(m);
  // Taking the item off before the next frame is closed leaves the third frame empty.
  SWFMovie_remove(m, item);
  SWFMovie_nextFrame(m);
  save(m, "placements");
  destroySWFMovie(m);
  destroySWFShape(shape);
}

// PlayerMovieTest.LabelledFramesPlainAndCompressed, compressed
void labelledFrames() {
  SWFMovie m = newSWFMovie();
  SWFMovie_setDimension(m, 400, 300);
  SWFMovie_setRate(m, 8);
  SWFMovie_setBackground(m, 0x20, 0x60, 0xA0);
  // Set before the first nextFrame, so the label belongs to the first of the three frames.
  SWFMovie_labelFrame(m, "start");
  for (int i = 0; i < 3; ++i) SWFMovie_nextFrame(m);
  save(m, "labelled_frames", 9);
  destroySWFMovie(m);
}

// PlayerMovieTest.ClipActions, version 6 with the key press
void clipActions() {
  // Set before the movie is created and the scripts are compiled, since the compiler's dialect
  // depends on the version.
  Tulo_useSWFVersion(6);
  SWFMovie m = newSWFMovie();
  SWFMovieClip clip = newSWFMovieClip();
  // The clip has a single empty frame: it is there to carry the handlers, not to show anything.
  SWFMovieClip_nextFrame(clip);
  SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(clip));
  SWFAction key = compileSWFActionCode("trace('key');");
  SWFAction load = compileSWFActionCode("trace('loaded');");
  SWFAction enter = compileSWFActionCode("trace('enter');");
  SWFDisplayItem_addAction(item, key, 0x20000);
  SWFDisplayItem_addAction(item, load, 0x01);
  SWFDisplayItem_addAction(item, enter, 0x02);
  SWFMovie_nextFrame(m);
  SWFMovie_nextFrame(m);
  save(m, "clip_actions");
  destroySWFMovie(m);
  destroySWFMovieClip(clip);
  destroySWFAction(key);
  destroySWFAction(load);
  destroySWFAction(enter);
}

// PlayerBitmaps.DirectAndAsRotatedFill, the PNG case
void pngBitmap() {
  tulotest::PngFixture s;
  s.width = s.height = 32;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  // Samples are appended row by row, four to a pixel: the left 16 columns opaque red, the right 16
  // green with alpha 128, so the blue background shows through that half.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (x < 16) s.samples.insert(s.samples.end(), {255, 0, 0, 255});
      else s.samples.insert(s.samples.end(), {0, 255, 0, 128});
    }
  Bytes png = tulotest::makePng(s);
  // The bytes decoded below are also written out, so both sides start from the same image.
  tulotest::writeFile(gDir + "/halves.png", png);
  SWFInput input = newSWFInput_buffer(png.data(), int(png.size()));
  SWFBitmap bitmap = newSWFBitmap_fromInput(input);
  SWFMovie m = newSWFMovie();
  SWFMovie_setDimension(m, 200, 100);
  SWFMovie_setBackground(m, 0, 0, 255);
  SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(bitmap));
  SWFDisplayItem_moveTo(item, 20, 20);
  SWFShape sq = newSWFShape();
  SWFFill fill = SWFShape_addBitmapFill(sq, bitmap, FILLSTYLE_TILED_BITMAP);
  // The quarter turn makes the two colours meet along a horizontal edge in the fill, where the
  // bitmap placed directly has a vertical one.
  SWFFill_rotateTo(fill, 90);
  SWFShape_setRightFill(sq, fill);
  drawSquare(sq, 64);
  item = SWFMovie_add(m, SWFBLOCK(sq));
  SWFDisplayItem_moveTo(item, 100, 20);
  SWFMovie_nextFrame(m);
  save(m, "png_bitmap");
  // Users go before what they use: fill, movie and shape first, then the bitmap, then the input it
  // was read from.
  destroySWFFill(fill);
  destroySWFMovie(m);
  destroySWFShape(sq);
  destroySWFBitmap(bitmap);
  destroySWFInput(input);
}

// PlayerButtonTest.StatesAndActionsFollowThePointerAndTheKeys
void button() {
  SWFShape sq = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(sq, 255, 0, 0, 255);
  SWFShape_setRightFill(sq, fill);
  destroySWFFill(fill);
  drawSquare(sq, 100);
  SWFButton b = newSWFButton();
  // One red shape serves all four states; each record has its own placement and colours. The over
  // state turns it green and the down state blue, by removing the red and adding the other
  // channel.
  SWFButtonRecord up = SWFButton_addCharacter(b, SWFCHARACTER(sq), SWFBUTTON_UP);
  SWFButtonRecord_moveTo(up, 100, 100);
  SWFButtonRecord over = SWFButton_addCharacter(b, SWFCHARACTER(sq), SWFBUTTON_OVER);
  SWFButtonRecord_moveTo(over, 100, 100);
  SWFButtonRecord_setColorMult(over, 0, 1, 1, 1);
  SWFButtonRecord_setColorAdd(over, 0, 255, 0, 0);
  SWFButtonRecord down = SWFButton_addCharacter(b, SWFCHARACTER(sq), SWFBUTTON_DOWN);
  SWFButtonRecord_setMatrix(down, 0.5f, 0, 0, 0.5f, 125, 125);
  SWFButtonRecord_setColorMult(down, 0, 1, 1, 1);
  SWFButtonRecord_setColorAdd(down, 0, 0, 255, 0);
  // Same matrix as the down state: 100 * 0.5 = 50 pixels wide from 125 to 175. The pointer
  // therefore acts only on the middle of the visible square; at (110, 110) it is over red but
  // outside the hit area.
  SWFButtonRecord hit = SWFButton_addCharacter(b, SWFCHARACTER(sq), SWFBUTTON_HIT);
  SWFButtonRecord_setMatrix(hit, 0.5f, 0, 0, 0.5f, 125, 125);
  const std::pair<int, const char *> traces[] = {
    {SWFBUTTON_IDLE_TO_OVERUP, "over"},      {SWFBUTTON_OVERUP_TO_OVERDOWN, "press"},
    {SWFBUTTON_OVERDOWN_TO_OVERUP, "release"}, {SWFBUTTON_OVERUP_TO_IDLE, "out"},
    {SWFBUTTON_KEYPRESS('a'), "key a"},      {SWFBUTTON_KEYPRESS(13), "key enter"},
  };
  for (const auto &[conditions, text] : traces) {
    const std::string script = std::string("trace(\"") + text + "\");";
    SWFAction action = compileSWFActionCode(script.c_str());
    SWFButton_addAction(b, action, conditions);
    // The button has taken the action by now, so the handle is released in the same pass.
    destroySWFAction(action);
  }
  SWFMovie m = newSWFMovie();
  SWFMovie_add(m, SWFBLOCK(b));
  // Holds the movie on its only frame instead of letting it loop.
  SWFMovie_add(m, SWFBLOCK(compileSWFActionCode("stop();")));
  SWFMovie_nextFrame(m);
  save(m, "button");
  destroySWFMovie(m);
  destroySWFButton(b);
  destroySWFShape(sq);
}

// The DejaVu Sans font of the text player tests.
SWFFont dejaVu() {
  // The font is converted into the output directory because it is also an input for the other
  // side.
  const std::string path = gDir + "/dejavu.font";
  const tulotest::ToolResult r = tulotest::runTool(
      "tulo-font", {"--chars", "U+0020-007E", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path});
  // Ends the whole program with the tool's output, as the text movies cannot be built without the
  // font.
  if (r.status != 0) {
    fprintf(stderr, "python_c_movies: tulo-font failed: %s\n", r.output.c_str());
    exit(1);
  }
  FILE *f = fopen(path.c_str(), "rb");
  SWFFont font = f ? loadSWFFontFromFile(f) : nullptr;
  if (f) fclose(f);
  return font;
}

// PlayerText.DefineTextIsOpaqueAndDefineText2CarriesAlpha
void text(SWFFont font) {
  SWFMovie m = newSWFMovie();
  SWFMovie_setDimension(m, 320, 240);
  SWFMovie_setBackground(m, 255, 255, 255);
  SWFText plain = newSWFText();
  SWFText_setFont(plain, font);
  SWFText alpha = newSWFText2();
  SWFText_setFont(alpha, font);
  // Both texts get the same height, colour and string, so they differ only in kind and x position.
  // The alpha of 128 matters for the second alone: DefineText records have no alpha.
  for (auto [t, x] : {std::pair<SWFText, float>{plain, 40}, {alpha, 180}}) {
    SWFText_setHeight(t, 160);
    SWFText_setColor(t, 0, 0, 255, 128);
    SWFText_moveTo(t, x, 200);
    SWFText_addString(t, "I", nullptr);
    SWFMovie_add(m, SWFBLOCK(t));
  }
  SWFMovie_nextFrame(m);
  save(m, "text");
  destroySWFMovie(m);
  destroySWFText(plain);
  destroySWFText(alpha);
}

// PlayerTextField.EmbeddedAndDeviceFontsShowTheTextAndFollowTheVariable
void textFields(SWFFont font) {
  Tulo_useSWFVersion(6);
  SWFBrowserFont sans = newSWFBrowserFont("_sans");
  SWFTextField embedded = newSWFTextField();
  SWFTextField_setFont(embedded, SWFBLOCK(font));
  // Names the outlines to embed, including the O, which the initial text HIH does not contain.
  SWFTextField_addChars(embedded, "HIO");
  SWFTextField_setHeight(embedded, 40);
  SWFTextField_setBounds(embedded, 140, 60);
  SWFTextField_addString(embedded, "HIH");
  SWFTextField_setVariableName(embedded, "left");
  SWFTextField device = newSWFTextField();
  SWFTextField_setFont(device, SWFBLOCK(sans));
  SWFTextField_setHeight(device, 40);
  SWFTextField_setBounds(device, 140, 60);
  // Only the device field sets a colour; the embedded one keeps its default, as in the player
  // test.
  SWFTextField_setColor(device, 0, 0, 0, 255);
  SWFTextField_addString(device, "HOH");
  SWFTextField_setVariableName(device, "right");
  SWFMovie m = newSWFMovie();
  SWFMovie_setDimension(m, 320, 240);
  SWFMovie_setBackground(m, 255, 255, 255);
  SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(embedded));
  SWFDisplayItem_moveTo(item, 10, 20);
  SWFDisplayItem_setName(item, "embeddedField");
  item = SWFMovie_add(m, SWFBLOCK(device));
  SWFDisplayItem_moveTo(item, 170, 20);
  SWFDisplayItem_setName(item, "deviceField");
  SWFMovie_add(m, SWFBLOCK(compileSWFActionCode(
                      "trace(left); trace(right); trace(embeddedField.text); trace(deviceField.text);")));
  SWFMovie_nextFrame(m);
  SWFMovie_add(m, SWFBLOCK(compileSWFActionCode("left = 'I'; right = 'O';")));
  SWFMovie_nextFrame(m);
  SWFMovie_add(m, SWFBLOCK(compileSWFActionCode("trace(embeddedField.text); trace(deviceField.text);")));
  SWFMovie_nextFrame(m);
  save(m, "text_fields");
  destroySWFMovie(m);
  destroySWFTextField(embedded);
  destroySWFTextField(device);
  destroySWFBrowserFont(sans);
}

// PlayerSoundTest.EventSoundStartedOnFrameOneStoppedOnFive
void eventSound() {
  Tulo_useSWFVersion(6);
  const Bytes mp3 = tulotest::readFile(tulotest::soundFixture("tone-44k-stereo-128.mp3"));
  tulotest::writeFile(gDir + "/tone.mp3", mp3);
  FILE *f = fopen((gDir + "/tone.mp3").c_str(), "rb");
  SWFMovie m = newSWFMovieWithVersion(6);
  // The flags have to describe the file that was opened: MP3, 44 kHz, stereo.
  SWFSound sound = newSWFSound(f, SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_44KHZ | SWF_SOUND_16BITS |
                                      SWF_SOUND_STEREO);
  SWFSoundInstance start = SWFMovie_startSound(m, sound);
  SWFSoundInstance_setLoopCount(start, 3);
  // Positions count samples at 44.1 kHz, followed by the left and right levels. The sound moves
  // from fully left to fully right over one second; halfway, at 22050, both levels are 16384.
  SWFSoundInstance_addEnvelope(start, 0, 32768, 0);
  SWFSoundInstance_addEnvelope(start, 44100, 0, 32768);
  for (int frame = 1; frame <= 6; ++frame) {
    // Added before frame 5 is closed, so the stop takes effect in that frame, and frame 6 follows
    // without a new start.
    if (frame == 5) SWFMovie_stopSound(m, sound);
    SWFMovie_add(m, SWFBLOCK(compileSWFActionCode(("trace('frame " + std::to_string(frame) + "');").c_str())));
    SWFMovie_nextFrame(m);
  }
  save(m, "event_sound");
  destroySWFMovie(m);
  // The sound file stays open until the movie has been saved.
  fclose(f);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: python_c_movies DIR\n");
    return 2;
  }
  gDir = argv[1];
  // Shared by the two text entries through their reference captures: the first fills it in, the
  // second reads it. Putting textFields first would hand it a null font.
  SWFFont font = nullptr;
  const std::vector<std::function<void()>> movies = {
    squareMoves, radialGradient, linearGradientTurned, morphRatios, clipTwoInstances,
    placements, labelledFrames, clipActions, pngBitmap, button,
    [&] { font = dejaVu(); text(font); },
    [&] { textFields(font); },
    eventSound,
  };
  for (const auto &make : movies) {
    // Needed before every builder; otherwise a movie's ids would depend on its place in the list.
    Tulo_init();
    make();
  }
  // Released after the loop because it outlives the movie it was made for.
  destroySWFFont(font);
  return 0;
}
