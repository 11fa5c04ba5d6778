"""SWF movies from Python, over the libtulo C library (through ctypes).

    import tulo

    movie = tulo.Movie(width=320, height=240, rate=12)
    square = tulo.Shape()
    square.set_line(2, 0, 0, 0)
    square.set_right_fill(square.add_solid_fill(255, 0, 0))
    square.move_pen_to(0, 0).draw_line(50, 0).draw_line(0, 50).draw_line(-50, 0).draw_line(0, -50)
    movie.add(square).move_to(40, 40)
    movie.next_frame()
    movie.save("square.swf")

Every class stands for one object of the library and its operations, under
Python names (SWFDisplayItem_moveTo is DisplayItem.move_to); coordinates are
user units (pixels at the default scale).  Operations that change an object
return it, so that calls chain.

Errors.  The library's errors are raised as tulo.Error, whose message is the
library's own text (e.messages holds every message of the call), once the C
call has returned: nothing unwinds through the library, and the library has
left the defined state its contract gives (a refused change changes nothing;
a constructor that fails gives no object).  Warnings go through Python's
warnings module as tulo.TuloWarning.  The package installs the library's
message handlers when it is imported, so no error ends the interpreter.

Ownership.  The library's rules decide who releases what: a movie releases
the actions and sounds it took and the items it made, the host (here, the
Python objects) releases its characters, fills and inputs, and only after
the movies that use them.  The Python objects follow these rules: an object
keeps alive, as long as it lives, every object whose C side it needs (a
movie the characters shown in it, a shape its gradients and bitmaps, a fill
its shape, an item its movie, a bitmap or sound its input data), and the C
side of an object is released only when the object is gone (or closed) and
nothing that needs it is left.  Nothing is released twice.  close() (or a
with block) releases an object early; using it afterwards raises
ValueError.  The library is single-threaded: use it from one thread.
"""

import ctypes
import sys
import warnings
import weakref

from . import _lib
from ._lib import lib

__all__ = [
    "Error", "TuloWarning", "Movie", "DisplayItem", "MovieClip", "Shape", "Fill", "Gradient",
    "Morph", "Bitmap", "Font", "FontCharacter", "Text", "TextField", "BrowserFont", "Sound",
    "SoundInstance", "SoundStream", "Action", "Button", "ButtonRecord", "ImportedClip",
    "init", "set_version", "get_version", "set_scale", "get_scale", "set_cubic_threshold",
    "use_constants", "library_version", "key_press",
]


# --- reports ---------------------------------------------------------------

class Error(Exception):
    """An error the library reported; str(e) is its message."""

    def __init__(self, messages):
        self.messages = list(messages)
        super().__init__("\n".join(self.messages))

    @property
    def message(self):
        return "\n".join(self.messages)


class TuloWarning(UserWarning):
    """A warning the library reported."""


_errors = []
_warnings = []


def _text(message):
    return message.decode("utf-8", "backslashreplace") if message else ""


# The handlers only record: raising or warning from inside a C call would
# have to unwind through the library's frames.
def _on_error(message, _data):
    try:
        _errors.append(_text(message))
    except BaseException:  # noqa: B036 -- nothing may leave a callback
        pass


def _on_warning(message, _data):
    try:
        _warnings.append(_text(message))
    except BaseException:  # noqa: B036
        pass


_error_handler = _lib.MessageHandler(_on_error)
_warning_handler = _lib.MessageHandler(_on_warning)
lib.Tulo_setErrorMessageHandler(_error_handler, None)
lib.Tulo_setWarnMessageHandler(_warning_handler, None)

# While a C call runs, nothing else may call into the library (it is not
# reentrant): objects that become garbage meanwhile wait in _pending.
_depth = 0


def _call(function, *args):
    """Calls a C function; raises its errors and emits its warnings after."""
    global _depth
    _depth += 1
    try:
        result = function(*args)
    finally:
        _depth -= 1
    _report()
    if _pending and _depth == 0:
        _collect()
    return result


def _caller_level():
    """The stack level of the first frame outside the package, for warn()
    called from the caller of this function."""
    frame, level = sys._getframe(1), 1
    while frame is not None and frame.f_globals.get("__name__", "").startswith(__name__):
        frame, level = frame.f_back, level + 1
    return level


def _report():
    if not _errors and not _warnings:
        return
    errors, found = list(_errors), list(_warnings)
    del _errors[:]
    del _warnings[:]
    try:
        level = _caller_level()
        for message in found:
            warnings.warn(message, TuloWarning, stacklevel=level)
    finally:
        if errors:
            raise Error(errors)


def _bytes(text):
    """A name or label for the library: str as UTF-8, bytes as given."""
    if text is None:
        return None
    if isinstance(text, str):
        return text.encode("utf-8")
    return bytes(text)


def _data(source):
    """The bytes of a file given by path, or the bytes given."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        return bytes(source)
    with open(source, "rb") as f:
        return f.read()


# --- ownership -------------------------------------------------------------

_pending = {}       # id -> object released by Python, C side not yet released
_collecting = False
# Movies, clips and buttons by id, to find the movies that show a clip.
_live = weakref.WeakValueDictionary()


class _Object:
    """The C object behind a handle, released when nothing needs it.

    self._uses lists the objects this one's C side needs (held strongly);
    other._users counts, by id, the objects that need other, and whether
    they must be released before it (ordered) or only keep it alive."""

    _destroy = None     # name of the C destructor

    def __init__(self, handle, owned=True):
        self._handle = handle
        self._owned = owned
        self._uses = []
        self._users = {}
        self._released = False

    @property
    def _h(self):
        if self._released:
            raise ValueError("tulo: the %s is closed" % type(self).__name__)
        return self._handle

    def _use(self, other, ordered=True):
        if other is None or other is self:
            return
        self._uses.append(other)
        entry = other._users.setdefault(id(self), [0, False])
        entry[0] += 1
        entry[1] = entry[1] or ordered

    def _give_away(self, owner):
        """The C side now belongs to owner, which releases it."""
        self._owned = False
        self._use(owner)

    def _release_c(self):
        if self._owned and self._destroy and self._handle:
            getattr(lib, self._destroy)(self._handle)

    def _free(self):
        self._release_c()
        self._handle = None
        uses, self._uses = self._uses, []
        for other in uses:
            entry = other._users.get(id(self))
            if entry:
                entry[0] -= 1
                if entry[0] <= 0:
                    del other._users[id(self)]

    def close(self):
        """Releases the object now (its C side as soon as nothing needs it)."""
        if self._released:
            return
        self._released = True
        _pending[id(self)] = self
        if _depth == 0:
            _collect()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass


def _collect():
    """Releases the C side of every released object that nothing live needs,
    users before what they use."""
    global _collecting, _depth
    if _collecting:
        return
    _collecting = True
    saved = list(_errors), list(_warnings)
    _depth += 1
    try:
        while _pending:
            garbage = dict(_pending)
            changed = True
            while changed:
                changed = False
                for key, obj in list(garbage.items()):
                    if any(user not in garbage for user in obj._users):
                        del garbage[key]
                        changed = True
            if not garbage:
                break
            while garbage:
                ready = [key for key, obj in garbage.items()
                         if not any(entry[1] for entry in obj._users.values())]
                # An ordered cycle has no first object: take any.
                for key in ready or [next(iter(garbage))]:
                    obj = garbage.pop(key)
                    del _pending[key]
                    obj._free()
    finally:
        _depth -= 1
        _collecting = False
        # What releasing reports has no caller to go to.
        _errors[:], _warnings[:] = saved


def _handle_of(obj, kinds, what):
    if not isinstance(obj, kinds):
        raise TypeError("tulo: %s, not %s" % (what, type(obj).__name__))
    return obj._h


# --- settings --------------------------------------------------------------

def init():
    """Restores version 5, scale 20 and the cubic threshold, and starts the
    character ids at 1 again."""
    _call(lib.Tulo_init)


def set_version(version):
    """The SWF version of new movies and of script compilation (4 to 6)."""
    _call(lib.Tulo_useSWFVersion, version)


def get_version():
    return _lib.SWF_versionNum.value


def set_scale(scale):
    """Twips per user unit (20 by default)."""
    _call(lib.Tulo_setScale, scale)


def get_scale():
    return lib.Tulo_getScale()


def set_cubic_threshold(twips):
    _call(lib.Tulo_setCubicThreshold, twips)


def use_constants(flag):
    """False writes the strings of SWF5 scripts inline, True (the default)
    in one constant pool per script."""
    _call(lib.Tulo_useConstants, 1 if flag else 0)


def library_version():
    """The version of the library loaded ("0.1.0")."""
    return lib.Tulo_getVersion().decode("ascii")


# --- constants -------------------------------------------------------------

FILL_LINEAR = 0x10
FILL_RADIAL = 0x12
FILL_TILED = 0x40
FILL_CLIPPED = 0x41

BUTTON_UP = 0x01
BUTTON_OVER = 0x02
BUTTON_DOWN = 0x04
BUTTON_HIT = 0x08

ROLL_OVER = 0x001
ROLL_OUT = 0x002
PRESS = 0x004
RELEASE = 0x008
DRAG_OUT = 0x010
DRAG_OVER = 0x020
RELEASE_OUTSIDE = 0x040
MENU_DRAG_OVER = 0x080
MENU_DRAG_OUT = 0x100


def key_press(key):
    """The button condition of a key press: an ASCII code (32 to 126, or a
    one-character string) or one of the special keys (13 enter, ...)."""
    if isinstance(key, str):
        key = ord(key)
    return (key & 0x7F) << 9


SOUND_RAW = 0x00
SOUND_ADPCM = 0x10
SOUND_MP3 = 0x20
SOUND_RAW_LE = 0x30
SOUND_5KHZ = 0x00
SOUND_11KHZ = 0x04
SOUND_22KHZ = 0x08
SOUND_44KHZ = 0x0C
SOUND_8BITS = 0x00
SOUND_16BITS = 0x02
SOUND_MONO = 0x00
SOUND_STEREO = 0x01

TEXTFIELD_WORDWRAP = 0x0040
TEXTFIELD_MULTILINE = 0x0020
TEXTFIELD_PASSWORD = 0x0010
TEXTFIELD_READONLY = 0x0008
TEXTFIELD_HASMAXLENGTH = 0x0002
TEXTFIELD_NOSELECT = 0x1000
TEXTFIELD_BORDER = 0x0800
TEXTFIELD_HTML = 0x0200
TEXTFIELD_USEOUTLINES = 0x0100

ALIGN_LEFT = 0
ALIGN_RIGHT = 1
ALIGN_CENTER = 2
ALIGN_JUSTIFY = 3

CLIP_LOAD = 0x01
CLIP_ENTER_FRAME = 0x02


# --- inputs ----------------------------------------------------------------

class _Input(_Object):
    """Bytes the library reads, when the object is made or when the movie
    is written: JPEG and DBL bitmaps, sounds and sound streams."""

    _destroy = "destroySWFInput"

    def __init__(self, source):
        data = _data(source)
        self._buffer = ctypes.create_string_buffer(data, len(data))
        super().__init__(_call(lib.newSWFInput_buffer, self._buffer, len(data)))


# --- movies ----------------------------------------------------------------

class _Timeline(_Object):
    """What movies and movie clips share: adding, frames, labels, sounds."""

    _add = None         # the C functions of the kind
    _remove = None
    _next = None
    _label = None

    def add(self, obj):
        """Adds a character (placed at the next frame: the item is
        returned), an action or sound (run or defined in this frame: None)
        or a font."""
        if isinstance(obj, Action):
            handle = obj._h
            _call(self._add, self._h, handle)
            if obj._owned:
                obj._give_away(self)
            return None
        if isinstance(obj, Shape) and obj._inner:
            raise TypeError("tulo: the shapes of a morph are the morph's; add the morph")
        if not isinstance(obj, _Block) or (isinstance(obj, Sound) and not isinstance(self, Movie)):
            raise TypeError("tulo: cannot add %s to a %s" % (type(obj).__name__,
                                                             type(self).__name__))
        # A movie takes over a sound (Sound._held_by); everything else stays
        # the host's and must outlive the timeline.
        if not isinstance(obj, Sound):
            self._use(obj)
        self._bring_sounds(obj._sounds_needed())
        handle = _call(self._add, self._h, obj._h)
        if not handle:
            return None
        return DisplayItem(handle, self)

    def remove(self, item):
        """The item disappears at the next frame."""
        _call(self._remove, self._h, _handle_of(item, DisplayItem, "a display item"))
        return self

    def next_frame(self):
        _call(self._next, self._h)
        return self

    def label_frame(self, label):
        _call(self._label, self._h, _bytes(label))
        return self

    def _bring_sounds(self, sounds):
        raise NotImplementedError


class Movie(_Timeline):
    """An SWF movie: 320 x 240 pixels, 12 frames per second and a white
    background unless given; the version is get_version() unless given."""

    _destroy = "destroySWFMovie"
    _add = lib.SWFMovie_add
    _remove = lib.SWFMovie_remove
    _next = lib.SWFMovie_nextFrame
    _label = lib.SWFMovie_labelFrame

    def __init__(self, version=None, width=None, height=None, rate=None, background=None):
        if version is None:
            version = get_version()
        super().__init__(_call(lib.newSWFMovieWithVersion, version))
        _live[id(self)] = self
        if width is not None or height is not None:
            self.set_dimension(320 if width is None else width, 240 if height is None else height)
        if rate is not None:
            self.set_rate(rate)
        if background is not None:
            self.set_background(*background)

    def set_dimension(self, width, height):
        _call(lib.SWFMovie_setDimension, self._h, width, height)
        return self

    def set_rate(self, rate):
        _call(lib.SWFMovie_setRate, self._h, rate)
        return self

    def set_background(self, r, g, b):
        _call(lib.SWFMovie_setBackground, self._h, r, g, b)
        return self

    def set_frames(self, count):
        """The least number of frames the file has."""
        _call(lib.SWFMovie_setNumberOfFrames, self._h, count)
        return self

    def protect(self):
        _call(lib.SWFMovie_protect, self._h)
        return self

    def _bring_sounds(self, sounds):
        for sound in sounds:
            sound._held_by(self)

    def start_sound(self, sound):
        """Starts the sound in this frame; returns its instance, which the
        movie owns."""
        handle = _handle_of(sound, Sound, "a sound")
        sound._held_by(self)
        instance = _call(lib.SWFMovie_startSound, self._h, handle)
        return SoundInstance(instance, self) if instance else None

    def stop_sound(self, sound):
        handle = _handle_of(sound, Sound, "a sound")
        sound._held_by(self)
        _call(lib.SWFMovie_stopSound, self._h, handle)
        return self

    def set_sound_stream(self, stream, skip=0.0):
        """Streams the MP3 in step with the frames from this one on (set the
        rate first)."""
        handle = _handle_of(stream, SoundStream, "a sound stream")
        self._use(stream)
        _call(lib.SWFMovie_setSoundStreamAt, self._h, handle, skip)
        return self

    def add_export(self, obj, name):
        """Exports a clip, font character or sound under name."""
        handle = _handle_of(obj, (MovieClip, ImportedClip, FontCharacter, Sound),
                            "a clip, font character or sound")
        if isinstance(obj, Sound):
            obj._held_by(self)
        else:
            self._use(obj)
            self._bring_sounds(obj._sounds_needed())
        _call(lib.SWFMovie_addExport, self._h, handle, _bytes(name))
        return self

    def write_exports(self):
        _call(lib.SWFMovie_writeExports, self._h)
        return self

    def import_clip(self, filename, name):
        """A stand-in for the clip that the file exports under name."""
        handle = _call(lib.SWFMovie_importCharacter, self._h, _bytes(filename), _bytes(name))
        return ImportedClip(handle, self) if handle else None

    def import_font(self, filename, name):
        """A stand-in for the font that the file exports under name, for
        text fields; the movie owns it."""
        handle = _call(lib.SWFMovie_importFont, self._h, _bytes(filename), _bytes(name))
        return FontCharacter(handle, self) if handle else None

    def add_font(self, font):
        """The movie's font character for font (defined now)."""
        handle = _handle_of(font, Font, "a font")
        self._use(font)
        fc = _call(lib.SWFMovie_addFont, self._h, handle)
        return FontCharacter(fc, self) if fc else None

    def to_bytes(self, level=-1):
        """The SWF file: uncompressed for level -1, else a zlib-compressed
        body at that level (0 to 9).  A second file of the same movie
        repeats its tags behind a second end tag."""
        output = _call(lib.SWFMovie_toOutput, self._h, level)
        try:
            parts = []
            node = output
            while node:
                lib.SWFOutput_byteAlign(node)
                start = lib.SWFOutput_getBuffer(node)
                size = lib.SWFOutput_getCurPos(node) - start
                parts.append(ctypes.string_at(start, size))
                node = lib.SWFOutput_getNext(node)
            return b"".join(parts)
        finally:
            lib.destroySWFOutput(output)

    def save(self, path, level=-1):
        """Writes the file (see to_bytes); returns its size."""
        data = self.to_bytes(level)
        with open(path, "wb") as f:
            f.write(data)
        return len(data)


class DisplayItem(_Object):
    """A character placed on a timeline; its changes go into the frame being
    built.  The movie or clip owns it; the item keeps that alive."""

    def __init__(self, handle, timeline):
        super().__init__(handle, owned=False)
        self._use(timeline)

    def _do(self, function, *args):
        _call(function, self._h, *args)
        return self

    def move(self, dx, dy):
        return self._do(lib.SWFDisplayItem_move, dx, dy)

    def move_to(self, x, y):
        return self._do(lib.SWFDisplayItem_moveTo, x, y)

    def rotate(self, degrees):
        return self._do(lib.SWFDisplayItem_rotate, degrees)

    def rotate_to(self, degrees):
        return self._do(lib.SWFDisplayItem_rotateTo, degrees)

    def scale(self, x, y=None):
        return self._do(lib.SWFDisplayItem_scale, x, x if y is None else y)

    def scale_to(self, x, y=None):
        return self._do(lib.SWFDisplayItem_scaleTo, x, x if y is None else y)

    def skew_x(self, x):
        return self._do(lib.SWFDisplayItem_skewX, x)

    def skew_x_to(self, x):
        return self._do(lib.SWFDisplayItem_skewXTo, x)

    def skew_y(self, y):
        return self._do(lib.SWFDisplayItem_skewY, y)

    def skew_y_to(self, y):
        return self._do(lib.SWFDisplayItem_skewYTo, y)

    def set_matrix(self, a, b, c, d, x, y):
        return self._do(lib.SWFDisplayItem_setMatrix, a, b, c, d, x, y)

    def set_depth(self, depth):
        return self._do(lib.SWFDisplayItem_setDepth, depth)

    def set_name(self, name):
        return self._do(lib.SWFDisplayItem_setName, _bytes(name))

    def set_mask_level(self, level):
        return self._do(lib.SWFDisplayItem_setMaskLevel, level)

    def end_mask(self):
        return self._do(lib.SWFDisplayItem_endMask)

    def set_ratio(self, ratio):
        """The morph ratio, 0.0 to 1.0."""
        return self._do(lib.SWFDisplayItem_setRatio, ratio)

    def set_color_add(self, r, g, b, a=0):
        return self._do(lib.SWFDisplayItem_setColorAdd, r, g, b, a)

    def set_color_mult(self, r, g, b, a=1.0):
        return self._do(lib.SWFDisplayItem_setColorMult, r, g, b, a)

    def add_action(self, action, events):
        """A clip action for the events (bit 0 load, 1 enter frame, ...);
        the item keeps a copy of its code."""
        return self._do(lib.SWFDisplayItem_addAction, _handle_of(action, Action, "an action"),
                        events)

    def remove(self):
        return self._do(lib.SWFDisplayItem_remove)

    @property
    def depth(self):
        return lib.SWFDisplayItem_getDepth(self._h)

    @property
    def x(self):
        return lib.SWFDisplayItem_get_x(self._h)

    @property
    def y(self):
        return lib.SWFDisplayItem_get_y(self._h)

    @property
    def x_scale(self):
        return lib.SWFDisplayItem_get_xScale(self._h)

    @property
    def y_scale(self):
        return lib.SWFDisplayItem_get_yScale(self._h)

    @property
    def x_skew(self):
        return lib.SWFDisplayItem_get_xSkew(self._h)

    @property
    def y_skew(self):
        return lib.SWFDisplayItem_get_ySkew(self._h)

    @property
    def rotation(self):
        return lib.SWFDisplayItem_get_rot(self._h)


# --- characters and other blocks -------------------------------------------

class _Block(_Object):
    """What a movie or clip can be given."""

    def _sounds_needed(self):
        """The sounds a movie that shows this defines with it."""
        return []


class _Character(_Block):
    @property
    def id(self):
        """The character id (ids run 1, 2, ... in the process; init())."""
        return lib.SWFCharacter_getID(self._h)

    @property
    def width(self):
        """The width of the bounds in user units (once known)."""
        return lib.SWFCharacter_getWidth(self._h)

    @property
    def height(self):
        return lib.SWFCharacter_getHeight(self._h)


class _Container(_Character):
    """Clips and buttons: they bring the sounds they and what they show use
    into every movie that shows them."""

    def __init__(self, handle):
        super().__init__(handle)
        self._own_sounds = []
        self._shown = []
        self._movies = []

    def _sounds_needed(self):
        found = list(self._own_sounds)
        for obj in self._shown:
            found.extend(obj._sounds_needed())
        return found

    def _show(self, obj):
        self._use(obj, ordered=not isinstance(obj, Sound))
        self._shown.append(obj)

    def _take_sound(self, sound):
        self._use(sound, ordered=False)
        self._own_sounds.append(sound)
        # Movies already showing this take the sound when they are written.
        for movie in _movies_showing(self):
            sound._held_by(movie)


def _movies_showing(obj, seen=None):
    """The live movies that show obj, directly or through clips and buttons."""
    seen = set() if seen is None else seen
    found = []
    for key in list(obj._users):
        user = _live.get(key)
        if user is None or key in seen:
            continue
        seen.add(key)
        if isinstance(user, Movie):
            found.append(user)
        elif isinstance(user, _Container):
            found.extend(_movies_showing(user, seen))
    return found


class MovieClip(_Container, _Timeline):
    """A movie clip: a timeline of its own, shown like a character."""

    _destroy = "destroySWFMovieClip"
    _add = lib.SWFMovieClip_add
    _remove = lib.SWFMovieClip_remove
    _next = lib.SWFMovieClip_nextFrame
    _label = lib.SWFMovieClip_labelFrame

    def __init__(self):
        super().__init__(_call(lib.newSWFMovieClip))
        _live[id(self)] = self

    def add(self, obj):
        if not isinstance(obj, Action):
            self._shown.append(obj)
        return _Timeline.add(self, obj)

    def _bring_sounds(self, sounds):
        for movie in _movies_showing(self):
            for sound in sounds:
                sound._held_by(movie)

    def set_frames(self, count):
        _call(lib.SWFMovieClip_setNumberOfFrames, self._h, count)
        return self

    def start_sound(self, sound):
        handle = _handle_of(sound, Sound, "a sound")
        self._take_sound(sound)
        instance = _call(lib.SWFMovieClip_startSound, self._h, handle)
        return SoundInstance(instance, self) if instance else None

    def stop_sound(self, sound):
        handle = _handle_of(sound, Sound, "a sound")
        self._take_sound(sound)
        _call(lib.SWFMovieClip_stopSound, self._h, handle)
        return self

    def set_sound_stream(self, stream, rate):
        """The clip's own stream; rate is the frame rate of the movie it
        plays in."""
        handle = _handle_of(stream, SoundStream, "a sound stream")
        self._use(stream)
        _call(lib.SWFMovieClip_setSoundStream, self._h, handle, rate)
        return self


class Shape(_Character):
    """A shape (DefineShape3), drawn with a pen in user units."""

    _destroy = "destroySWFShape"

    def __init__(self, *, _handle=None, _morph=None, _bitmap=None):
        if _morph is not None:
            # One of a morph's shapes: the morph's to release.
            super().__init__(_handle, owned=False)
            self._use(_morph, ordered=False)
        elif _bitmap is not None:
            super().__init__(_call(lib.newSWFShapeFromBitmap, _bitmap._h))
            self._use(_bitmap)
        else:
            super().__init__(_call(lib.newSWFShape))
        self._inner = _morph is not None

    @classmethod
    def from_bitmap(cls, bitmap):
        """A rectangle of the bitmap's size that shows it."""
        _handle_of(bitmap, Bitmap, "a bitmap")
        return cls(_bitmap=bitmap)

    def _do(self, function, *args):
        _call(function, self._h, *args)
        return self

    def set_line(self, width, r, g, b, a=255):
        """Line width in whole user units (0 for none) and colour."""
        return self._do(lib.SWFShape_setLine, width, r, g, b, a)

    def add_solid_fill(self, r, g, b, a=255):
        return Fill(_call(lib.SWFShape_addSolidFill, self._h, r, g, b, a), self)

    def add_gradient_fill(self, gradient, kind=FILL_LINEAR):
        handle = _handle_of(gradient, Gradient, "a gradient")
        self._use(gradient)
        return Fill(_call(lib.SWFShape_addGradientFill, self._h, handle, kind), self)

    def add_bitmap_fill(self, bitmap, kind=FILL_TILED):
        handle = _handle_of(bitmap, Bitmap, "a bitmap")
        self._use(bitmap)
        return Fill(_call(lib.SWFShape_addBitmapFill, self._h, handle, kind), self)

    def _fill(self, function, fill):
        handle = None if fill is None else _handle_of(fill, Fill, "a fill")
        return self._do(function, handle)

    def set_left_fill(self, fill):
        return self._fill(lib.SWFShape_setLeftFill, fill)

    def set_right_fill(self, fill):
        return self._fill(lib.SWFShape_setRightFill, fill)

    def move_pen_to(self, x, y):
        return self._do(lib.SWFShape_movePenTo, x, y)

    def move_pen(self, dx, dy):
        return self._do(lib.SWFShape_movePen, dx, dy)

    def draw_line_to(self, x, y):
        return self._do(lib.SWFShape_drawLineTo, x, y)

    def draw_line(self, dx, dy):
        return self._do(lib.SWFShape_drawLine, dx, dy)

    def draw_curve_to(self, control_x, control_y, anchor_x, anchor_y):
        return self._do(lib.SWFShape_drawCurveTo, control_x, control_y, anchor_x, anchor_y)

    def draw_curve(self, control_dx, control_dy, anchor_dx, anchor_dy):
        return self._do(lib.SWFShape_drawCurve, control_dx, control_dy, anchor_dx, anchor_dy)

    def draw_cubic_to(self, bx, by, cx, cy, dx, dy):
        return self._do(lib.SWFShape_drawCubicTo, bx, by, cx, cy, dx, dy)

    def draw_cubic(self, bx, by, cx, cy, dx, dy):
        return self._do(lib.SWFShape_drawCubic, bx, by, cx, cy, dx, dy)

    def draw_arc(self, radius, start_angle, end_angle):
        return self._do(lib.SWFShape_drawArc, radius, start_angle, end_angle)

    def draw_circle(self, radius):
        return self._do(lib.SWFShape_drawCircle, radius)

    def draw_glyph(self, font, char, size=None):
        """The outline of the font's glyph for char (a code or a one-character
        string), its origin at the pen, at size user units (1024 twips when
        not given)."""
        handle = _handle_of(font, Font, "a font")
        code = ord(char) if isinstance(char, str) else char
        if size is None:
            return self._do(lib.SWFShape_drawGlyph, handle, code)
        return self._do(lib.SWFShape_drawSizedGlyph, handle, code, size)

    def end(self):
        """Ends the shape, as writing it does: later changes are refused."""
        return self._do(lib.SWFShape_end)

    @property
    def pen(self):
        return (lib.SWFShape_getPenX(self._h), lib.SWFShape_getPenY(self._h))


class Fill(_Object):
    """A fill of a shape, whose transforms place its gradient or bitmap."""

    _destroy = "destroySWFFill"

    def __init__(self, handle, shape):
        super().__init__(handle)
        self._use(shape)

    def _do(self, function, *args):
        _call(function, self._h, *args)
        return self

    def move(self, dx, dy):
        return self._do(lib.SWFFill_move, dx, dy)

    def move_to(self, x, y):
        return self._do(lib.SWFFill_moveTo, x, y)

    def rotate(self, degrees):
        return self._do(lib.SWFFill_rotate, degrees)

    def rotate_to(self, degrees):
        return self._do(lib.SWFFill_rotateTo, degrees)

    def scale(self, x, y=None):
        return self._do(lib.SWFFill_scaleXY, x, x if y is None else y)

    def scale_to(self, x, y=None):
        return self._do(lib.SWFFill_scaleXYTo, x, x if y is None else y)

    def skew_x(self, x):
        return self._do(lib.SWFFill_skewX, x)

    def skew_x_to(self, x):
        return self._do(lib.SWFFill_skewXTo, x)

    def skew_y(self, y):
        return self._do(lib.SWFFill_skewY, y)

    def skew_y_to(self, y):
        return self._do(lib.SWFFill_skewYTo, y)

    def set_matrix(self, a, b, c, d, x, y):
        return self._do(lib.SWFFill_setMatrix, a, b, c, d, x, y)


class Gradient(_Object):
    """Up to 8 colour stops, for gradient fills."""

    _destroy = "destroySWFGradient"

    def __init__(self, stops=()):
        super().__init__(_call(lib.newSWFGradient))
        for stop in stops:
            self.add_entry(*stop)

    def add_entry(self, ratio, r, g, b, a=255):
        """A stop at ratio 0.0 to 1.0."""
        _call(lib.SWFGradient_addEntry, self._h, ratio, r, g, b, a)
        return self


class Morph(_Character):
    """A morph shape: draw the start form into shape1 and the end form into
    shape2; an item's ratio picks the form between."""

    _destroy = "destroySWFMorph"

    def __init__(self):
        super().__init__(_call(lib.newSWFMorphShape))

    @property
    def shape1(self):
        """The start form (each access gives a new handle on the same shape)."""
        return Shape(_handle=lib.SWFMorph_getShape1(self._h), _morph=self)

    @property
    def shape2(self):
        """The end form."""
        return Shape(_handle=lib.SWFMorph_getShape2(self._h), _morph=self)


class Bitmap(_Character):
    """A bitmap from a JPEG, PNG, GIF or DBL file (a path or its bytes);
    alpha, the zlib-compressed alpha plane of a JPEG, makes a JPEG with
    alpha."""

    _destroy = "destroySWFBitmap"

    def __init__(self, source, alpha=None):
        image = _Input(source)
        if alpha is None:
            handle = _call(lib.newSWFBitmap_fromInput, image._h)
            mask = None
        else:
            mask = _Input(alpha)
            handle = _call(lib.newSWFJpegWithAlpha_fromInput, image._h, mask._h)
        if not handle:
            raise Error(["the image could not be read"])
        super().__init__(handle)
        self._use(image)
        self._use(mask)

    @property
    def width(self):
        return lib.SWFBitmap_getWidth(self._h)

    @property
    def height(self):
        return lib.SWFBitmap_getHeight(self._h)


class Font(_Block):
    """A font definition file (tulo-font makes them), by path or bytes."""

    _destroy = "destroySWFFont"

    def __init__(self, source):
        data = _Input(source)
        try:
            handle = _call(lib.loadSWFFontFromInput, data._h)
        finally:
            data.close()
        if not handle:
            raise Error(["the font could not be read"])
        super().__init__(handle)

    @property
    def name(self):
        return _text(lib.SWFFont_getName(self._h))

    @property
    def ascent(self):
        return lib.SWFFont_getAscent(self._h)

    @property
    def descent(self):
        return lib.SWFFont_getDescent(self._h)

    @property
    def leading(self):
        return lib.SWFFont_getLeading(self._h)

    def string_width(self, text):
        """The width of a string in user units at 1024 twips."""
        return _call(lib.SWFFont_getUTF8StringWidth, self._h, _bytes(text))


class FontCharacter(_Block):
    """A movie's font character: its embedding of a font, or a stand-in for
    an imported one.  The movie owns it."""

    def __init__(self, handle, movie):
        super().__init__(handle, owned=False)
        self._use(movie, ordered=False)


class ImportedClip(_Character):
    """A stand-in for a clip another SWF file exports; the movie that made
    it stays alive with it."""

    _destroy = "destroySWFBlock"

    def __init__(self, handle, movie):
        super().__init__(handle)
        self._use(movie, ordered=False)


class Text(_Character):
    """Static text in an embedded font: runs of strings with a font,
    height, colour and position."""

    _destroy = "destroySWFText"

    def __init__(self, font=None, alpha=False):
        """alpha: DefineText2, whose colours carry alpha."""
        super().__init__(_call(lib.newSWFText2 if alpha else lib.newSWFText))
        if font is not None:
            self.set_font(font)

    def _do(self, function, *args):
        _call(function, self._h, *args)
        return self

    def set_font(self, font):
        handle = _handle_of(font, Font, "a font")
        self._use(font)
        return self._do(lib.SWFText_setFont, handle)

    def set_height(self, height):
        return self._do(lib.SWFText_setHeight, height)

    def set_spacing(self, spacing):
        return self._do(lib.SWFText_setSpacing, spacing)

    def set_color(self, r, g, b, a=255):
        return self._do(lib.SWFText_setColor, r, g, b, a)

    def move_to(self, x, y):
        return self._do(lib.SWFText_moveTo, x, y)

    def add_string(self, text):
        """A str as Unicode (UTF-8), bytes as one code per byte."""
        if isinstance(text, str):
            return self._do(lib.SWFText_addUTF8String, text.encode("utf-8"), None)
        return self._do(lib.SWFText_addString, bytes(text), None)

    def string_width(self, text):
        if isinstance(text, str):
            return _call(lib.SWFText_getUTF8StringWidth, self._h, text.encode("utf-8"))
        return _call(lib.SWFText_getStringWidth, self._h, bytes(text))


class BrowserFont(_Block):
    """A device font by name ("_sans", "_serif", "_typewriter", ...)."""

    _destroy = "destroySWFBrowserFont"

    def __init__(self, name):
        super().__init__(_call(lib.newSWFBrowserFont, _bytes(name)))


class TextField(_Character):
    """A text field, laid out by the player, that a script variable may
    follow."""

    _destroy = "destroySWFTextField"

    def __init__(self, flags=None):
        super().__init__(_call(lib.newSWFTextField))
        if flags is not None:
            self.set_flags(flags)

    def _do(self, function, *args):
        _call(function, self._h, *args)
        return self

    def set_font(self, font):
        """A Font (embedded), a BrowserFont or an imported FontCharacter."""
        handle = _handle_of(font, (Font, BrowserFont, FontCharacter), "a font")
        self._use(font, ordered=not isinstance(font, FontCharacter))
        return self._do(lib.SWFTextField_setFont, handle)

    def _text(self, plain, utf8, text):
        if isinstance(text, str):
            return self._do(utf8, text.encode("utf-8"))
        return self._do(plain, bytes(text))

    def add_chars(self, text):
        """Characters whose outlines each movie embeds for the field."""
        return self._text(lib.SWFTextField_addChars, lib.SWFTextField_addUTF8Chars, text)

    def add_string(self, text):
        return self._text(lib.SWFTextField_addString, lib.SWFTextField_addUTF8String, text)

    def set_flags(self, flags):
        return self._do(lib.SWFTextField_setFlags, flags)

    def set_color(self, r, g, b, a=255):
        return self._do(lib.SWFTextField_setColor, r, g, b, a)

    def set_variable_name(self, name):
        return self._do(lib.SWFTextField_setVariableName, _bytes(name))

    def set_length(self, length):
        return self._do(lib.SWFTextField_setLength, length)

    def set_alignment(self, alignment):
        return self._do(lib.SWFTextField_setAlignment, alignment)

    def set_bounds(self, width, height):
        return self._do(lib.SWFTextField_setBounds, width, height)

    def set_height(self, height):
        """The font height."""
        return self._do(lib.SWFTextField_setHeight, height)

    def set_field_height(self, height):
        return self._do(lib.SWFTextField_setFieldHeight, height)

    def set_left_margin(self, margin):
        return self._do(lib.SWFTextField_setLeftMargin, margin)

    def set_right_margin(self, margin):
        return self._do(lib.SWFTextField_setRightMargin, margin)

    def set_indentation(self, indentation):
        return self._do(lib.SWFTextField_setIndentation, indentation)

    def set_line_spacing(self, spacing):
        return self._do(lib.SWFTextField_setLineSpacing, spacing)

    def set_padding(self, padding):
        return self._do(lib.SWFTextField_setPadding, padding)


# --- sounds ----------------------------------------------------------------

class Sound(_Block):
    """An event sound: the file's data (a path or bytes) in the format that
    flags states (SOUND_MP3 | SOUND_44KHZ | SOUND_16BITS | SOUND_STEREO ...).
    The first movie that defines it owns its C side; the Python object keeps
    the movies that hold it alive, and they keep its data."""

    def __init__(self, source, flags):
        data = _Input(source)
        super().__init__(_call(lib.newSWFSound_fromInput, data._h, flags))
        self._data = data
        self._use(data)
        self._holders = []

    def _sounds_needed(self):
        return [self]

    def _held_by(self, movie):
        if movie in self._holders:
            return
        self._holders.append(movie)
        # The movie may release the sound: this object goes first, and the
        # movie keeps the data that it reads when it is written.
        self._use(movie)
        movie._use(self._data)

    def _release_c(self):
        # A sound no movie has defined is still the host's.
        if self._handle and not lib.SWFBlock_isDefined(self._handle):
            lib.destroySWFSound(self._handle)


class SoundInstance(_Object):
    """One start (or stop) of a sound; its owner (the movie, clip or button
    that made it) releases it."""

    def __init__(self, handle, owner):
        super().__init__(handle, owned=False)
        self._use(owner)

    def _do(self, function, *args):
        _call(function, self._h, *args)
        return self

    def set_no_multiple(self):
        return self._do(lib.SWFSoundInstance_setNoMultiple)

    def set_loop_in_point(self, sample):
        return self._do(lib.SWFSoundInstance_setLoopInPoint, sample)

    def set_loop_out_point(self, sample):
        return self._do(lib.SWFSoundInstance_setLoopOutPoint, sample)

    def set_loop_count(self, count):
        return self._do(lib.SWFSoundInstance_setLoopCount, count)

    def add_envelope(self, mark44, left, right):
        """A point of the volume envelope: a position in 44 kHz samples, the
        left and right levels (32768 full)."""
        return self._do(lib.SWFSoundInstance_addEnvelope, mark44, left, right)


class SoundStream(_Object):
    """An MP3 file (a path or bytes) streamed in step with a timeline."""

    _destroy = "destroySWFSoundStream"

    def __init__(self, source):
        data = _Input(source)
        super().__init__(_call(lib.newSWFSoundStream_fromInput, data._h))
        self._use(data)

    @property
    def frames(self):
        """The timeline frames the stream lasts (known once attached)."""
        return lib.SWFSoundStream_getFrames(self._h)


# --- actions and buttons ---------------------------------------------------

class Action(_Object):
    """Compiled script (a DoAction block), in the dialect of version (the
    current setting when not given).  A script that does not compile raises
    Error with the compiler's messages.  The first movie or clip it is added
    to owns its C side (others keep copies); the object keeps that alive."""

    _destroy = "destroySWFAction"

    def __init__(self, script, version=None):
        code = script.encode("utf-8") if isinstance(script, str) else bytes(script)
        saved = _lib.SWF_versionNum.value
        if version is not None:
            _call(lib.Tulo_useSWFVersion, version)
        try:
            handle = _call(lib.compileSWFActionCode, code)
        finally:
            _lib.SWF_versionNum.value = saved
        if not handle:
            raise Error(["the script did not compile"])
        super().__init__(handle)


class Button(_Container):
    """A button (DefineButton2): characters in its states, actions on its
    transitions and key presses, sounds on four transitions."""

    _destroy = "destroySWFButton"

    def __init__(self):
        super().__init__(_call(lib.newSWFButton))
        _live[id(self)] = self

    def add(self, character, states):
        """Shows the character in the states (BUTTON_UP | BUTTON_OVER ...);
        returns the record."""
        handle = _handle_of(character, _Character, "a character")
        self._show(character)
        for movie in _movies_showing(self):
            for sound in character._sounds_needed():
                sound._held_by(movie)
        record = _call(lib.SWFButton_addCharacter, self._h, handle, states)
        return ButtonRecord(record, self) if record else None

    def add_action(self, action, conditions):
        """Runs the action on the conditions (PRESS | key_press("a") ...);
        the button keeps a copy of its code."""
        _call(lib.SWFButton_addAction, self._h, _handle_of(action, Action, "an action"),
              conditions)
        return self

    def add_sound(self, sound, transition):
        """Plays the sound on one of ROLL_OVER, ROLL_OUT, PRESS, RELEASE;
        returns its instance, which the button owns."""
        handle = _handle_of(sound, Sound, "a sound")
        self._take_sound(sound)
        instance = _call(lib.SWFButton_addSound, self._h, handle, transition)
        return SoundInstance(instance, self) if instance else None

    def set_menu(self, flag=True):
        _call(lib.SWFButton_setMenu, self._h, 1 if flag else 0)
        return self


class ButtonRecord(_Object):
    """A character shown by a button, with its own matrix and colours."""

    def __init__(self, handle, button):
        super().__init__(handle, owned=False)
        self._use(button)

    def _do(self, function, *args):
        _call(function, self._h, *args)
        return self

    def set_depth(self, depth):
        return self._do(lib.SWFButtonRecord_setDepth, depth)

    def set_matrix(self, a, b, c, d, x, y):
        return self._do(lib.SWFButtonRecord_setMatrix, a, b, c, d, x, y)

    def move_to(self, x, y):
        return self._do(lib.SWFButtonRecord_moveTo, x, y)

    def set_color_add(self, r, g, b, a=0):
        return self._do(lib.SWFButtonRecord_setColorAdd, r, g, b, a)

    def set_color_mult(self, r, g, b, a=1.0):
        return self._do(lib.SWFButtonRecord_setColorMult, r, g, b, a)

