"""The shared library and the C functions the package calls.

The library is looked for, in this order: the file named by the environment
variable TULO_LIBRARY; the build tree of the source tree this package sits
in (build/libtulo.so.0 beside python/); the installed library, through the
dynamic loader (libtulo.so.0) and ctypes.util.find_library.
"""

import ctypes
import ctypes.util
import os

_HERE = os.path.dirname(os.path.abspath(__file__))
_SONAME = "libtulo.so.0"


def _candidates():
    named = os.environ.get("TULO_LIBRARY")
    if named:
        yield named
        return
    tree = os.path.dirname(os.path.dirname(_HERE))
    for build in ("build", "build-demo"):
        path = os.path.join(tree, build, _SONAME)
        if os.path.exists(path):
            yield path
    yield _SONAME
    found = ctypes.util.find_library("tulo")
    if found:
        yield found


def _load():
    problems = []
    for path in _candidates():
        try:
            return ctypes.CDLL(path)
        except OSError as e:
            problems.append(str(e))
    raise ImportError("tulo: cannot load the library libtulo (" + "; ".join(problems) +
                      "); set TULO_LIBRARY to its path")


lib = _load()

P = ctypes.c_void_p
I = ctypes.c_int
F = ctypes.c_float
S = ctypes.c_char_p
V = None
U = ctypes.c_uint

MessageHandler = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_void_p)

# name: (result, arguments)
_FUNCTIONS = {
    # settings, reports, version
    "Tulo_init": (I, []),
    "Tulo_cleanup": (V, []),
    "Tulo_setScale": (V, [F]),
    "Tulo_getScale": (F, []),
    "Tulo_setCubicThreshold": (V, [I]),
    "Tulo_useSWFVersion": (V, [I]),
    "Tulo_useConstants": (V, [I]),
    "Tulo_setErrorMessageHandler": (V, [MessageHandler, P]),
    "Tulo_setWarnMessageHandler": (V, [MessageHandler, P]),
    "Tulo_getVersion": (S, []),
    "Tulo_getVersionNumber": (I, []),
    # output buffers and inputs
    "SWFOutput_getLength": (I, [P]),
    "SWFOutput_getNext": (P, [P]),
    "SWFOutput_getBuffer": (P, [P]),
    "SWFOutput_getCurPos": (P, [P]),
    "SWFOutput_byteAlign": (V, [P]),
    "destroySWFOutput": (V, [P]),
    "newSWFInput_buffer": (P, [P, I]),
    "destroySWFInput": (V, [P]),
    # blocks and characters
    "destroySWFBlock": (V, [P]),
    "SWFBlock_isDefined": (ctypes.c_ubyte, [P]),
    "SWFCharacter_getID": (I, [P]),
    "SWFCharacter_getWidth": (F, [P]),
    "SWFCharacter_getHeight": (F, [P]),
    # movies
    "newSWFMovieWithVersion": (P, [I]),
    "destroySWFMovie": (V, [P]),
    "SWFMovie_setRate": (V, [P, F]),
    "SWFMovie_setDimension": (V, [P, F, F]),
    "SWFMovie_setNumberOfFrames": (V, [P, I]),
    "SWFMovie_setBackground": (V, [P, I, I, I]),
    "SWFMovie_protect": (V, [P]),
    "SWFMovie_add": (P, [P, P]),
    "SWFMovie_remove": (V, [P, P]),
    "SWFMovie_nextFrame": (V, [P]),
    "SWFMovie_labelFrame": (V, [P, S]),
    "SWFMovie_toOutput": (P, [P, I]),
    "SWFMovie_addExport": (V, [P, P, S]),
    "SWFMovie_writeExports": (V, [P]),
    "SWFMovie_importCharacter": (P, [P, S, S]),
    "SWFMovie_importFont": (P, [P, S, S]),
    "SWFMovie_addFont": (P, [P, P]),
    "SWFMovie_setSoundStreamAt": (V, [P, P, F]),
    "SWFMovie_startSound": (P, [P, P]),
    "SWFMovie_stopSound": (V, [P, P]),
    # display items
    "SWFDisplayItem_move": (V, [P, F, F]),
    "SWFDisplayItem_moveTo": (V, [P, F, F]),
    "SWFDisplayItem_rotate": (V, [P, F]),
    "SWFDisplayItem_rotateTo": (V, [P, F]),
    "SWFDisplayItem_scale": (V, [P, F, F]),
    "SWFDisplayItem_scaleTo": (V, [P, F, F]),
    "SWFDisplayItem_skewX": (V, [P, F]),
    "SWFDisplayItem_skewXTo": (V, [P, F]),
    "SWFDisplayItem_skewY": (V, [P, F]),
    "SWFDisplayItem_skewYTo": (V, [P, F]),
    "SWFDisplayItem_setMatrix": (V, [P, F, F, F, F, F, F]),
    "SWFDisplayItem_setDepth": (V, [P, I]),
    "SWFDisplayItem_setName": (V, [P, S]),
    "SWFDisplayItem_setMaskLevel": (V, [P, I]),
    "SWFDisplayItem_endMask": (V, [P]),
    "SWFDisplayItem_setRatio": (V, [P, F]),
    "SWFDisplayItem_setColorAdd": (V, [P, I, I, I, I]),
    "SWFDisplayItem_setColorMult": (V, [P, F, F, F, F]),
    "SWFDisplayItem_addAction": (V, [P, P, I]),
    "SWFDisplayItem_getDepth": (I, [P]),
    "SWFDisplayItem_get_x": (F, [P]),
    "SWFDisplayItem_get_y": (F, [P]),
    "SWFDisplayItem_get_xScale": (F, [P]),
    "SWFDisplayItem_get_yScale": (F, [P]),
    "SWFDisplayItem_get_xSkew": (F, [P]),
    "SWFDisplayItem_get_ySkew": (F, [P]),
    "SWFDisplayItem_get_rot": (F, [P]),
    # movie clips
    "newSWFMovieClip": (P, []),
    "destroySWFMovieClip": (V, [P]),
    "SWFMovieClip_setNumberOfFrames": (V, [P, I]),
    "SWFMovieClip_add": (P, [P, P]),
    "SWFMovieClip_remove": (V, [P, P]),
    "SWFMovieClip_labelFrame": (V, [P, S]),
    "SWFMovieClip_nextFrame": (V, [P]),
    "SWFMovieClip_startSound": (P, [P, P]),
    "SWFMovieClip_stopSound": (V, [P, P]),
    "SWFMovieClip_setSoundStream": (V, [P, P, F]),
    # shapes
    "newSWFShape": (P, []),
    "destroySWFShape": (V, [P]),
    "newSWFShapeFromBitmap": (P, [P]),
    "SWFShape_end": (V, [P]),
    "SWFShape_setLine": (V, [P, I, I, I, I, I]),
    "SWFShape_addSolidFill": (P, [P, I, I, I, I]),
    "SWFShape_addGradientFill": (P, [P, P, I]),
    "SWFShape_addBitmapFill": (P, [P, P, I]),
    "SWFShape_setLeftFill": (V, [P, P]),
    "SWFShape_setRightFill": (V, [P, P]),
    "SWFShape_movePenTo": (V, [P, F, F]),
    "SWFShape_movePen": (V, [P, F, F]),
    "SWFShape_drawLineTo": (V, [P, F, F]),
    "SWFShape_drawLine": (V, [P, F, F]),
    "SWFShape_drawCurveTo": (V, [P, F, F, F, F]),
    "SWFShape_drawCurve": (V, [P, F, F, F, F]),
    "SWFShape_drawCubicTo": (I, [P, F, F, F, F, F, F]),
    "SWFShape_drawCubic": (I, [P, F, F, F, F, F, F]),
    "SWFShape_drawArc": (V, [P, F, F, F]),
    "SWFShape_drawCircle": (V, [P, F]),
    "SWFShape_drawGlyph": (V, [P, P, I]),
    "SWFShape_drawSizedGlyph": (V, [P, P, I, I]),
    "SWFShape_getPenX": (F, [P]),
    "SWFShape_getPenY": (F, [P]),
    # fills and gradients
    "destroySWFFill": (V, [P]),
    "SWFFill_skewXTo": (V, [P, F]),
    "SWFFill_skewYTo": (V, [P, F]),
    "SWFFill_scaleXYTo": (V, [P, F, F]),
    "SWFFill_scaleXY": (V, [P, F, F]),
    "SWFFill_rotate": (V, [P, F]),
    "SWFFill_rotateTo": (V, [P, F]),
    "SWFFill_move": (V, [P, F, F]),
    "SWFFill_moveTo": (V, [P, F, F]),
    "SWFFill_skewX": (V, [P, F]),
    "SWFFill_skewY": (V, [P, F]),
    "SWFFill_setMatrix": (V, [P, F, F, F, F, F, F]),
    "newSWFGradient": (P, []),
    "destroySWFGradient": (V, [P]),
    "SWFGradient_addEntry": (V, [P, F, I, I, I, I]),
    # morphs
    "newSWFMorphShape": (P, []),
    "destroySWFMorph": (V, [P]),
    "SWFMorph_getShape1": (P, [P]),
    "SWFMorph_getShape2": (P, [P]),
    # bitmaps
    "newSWFBitmap_fromInput": (P, [P]),
    "newSWFJpegWithAlpha_fromInput": (P, [P, P]),
    "SWFBitmap_getWidth": (I, [P]),
    "SWFBitmap_getHeight": (I, [P]),
    "destroySWFBitmap": (V, [P]),
    # fonts and text
    "loadSWFFontFromInput": (P, [P]),
    "destroySWFFont": (V, [P]),
    "SWFFont_getName": (S, [P]),
    "SWFFont_getUTF8StringWidth": (F, [P, S]),
    "SWFFont_getAscent": (F, [P]),
    "SWFFont_getDescent": (F, [P]),
    "SWFFont_getLeading": (F, [P]),
    "newSWFText": (P, []),
    "newSWFText2": (P, []),
    "destroySWFText": (V, [P]),
    "SWFText_setFont": (V, [P, P]),
    "SWFText_setHeight": (V, [P, F]),
    "SWFText_setSpacing": (V, [P, F]),
    "SWFText_setColor": (V, [P, I, I, I, I]),
    "SWFText_moveTo": (V, [P, F, F]),
    "SWFText_addString": (V, [P, S, P]),
    "SWFText_addUTF8String": (V, [P, S, P]),
    "SWFText_getUTF8StringWidth": (F, [P, S]),
    "SWFText_getStringWidth": (F, [P, S]),
    "newSWFTextField": (P, []),
    "destroySWFTextField": (V, [P]),
    "SWFTextField_setFont": (V, [P, P]),
    "SWFTextField_addChars": (V, [P, S]),
    "SWFTextField_addUTF8Chars": (V, [P, S]),
    "SWFTextField_addString": (V, [P, S]),
    "SWFTextField_addUTF8String": (V, [P, S]),
    "SWFTextField_setFlags": (V, [P, I]),
    "SWFTextField_setColor": (V, [P, I, I, I, I]),
    "SWFTextField_setVariableName": (V, [P, S]),
    "SWFTextField_setLength": (V, [P, I]),
    "SWFTextField_setAlignment": (V, [P, I]),
    "SWFTextField_setBounds": (V, [P, F, F]),
    "SWFTextField_setHeight": (V, [P, F]),
    "SWFTextField_setFieldHeight": (V, [P, F]),
    "SWFTextField_setLeftMargin": (V, [P, F]),
    "SWFTextField_setRightMargin": (V, [P, F]),
    "SWFTextField_setIndentation": (V, [P, F]),
    "SWFTextField_setLineSpacing": (V, [P, F]),
    "SWFTextField_setPadding": (V, [P, F]),
    "newSWFBrowserFont": (P, [S]),
    "destroySWFBrowserFont": (V, [P]),
    # sounds
    "newSWFSound_fromInput": (P, [P, I]),
    "destroySWFSound": (V, [P]),
    "SWFSoundInstance_setNoMultiple": (V, [P]),
    "SWFSoundInstance_setLoopInPoint": (V, [P, U]),
    "SWFSoundInstance_setLoopOutPoint": (V, [P, U]),
    "SWFSoundInstance_setLoopCount": (V, [P, I]),
    "SWFSoundInstance_addEnvelope": (V, [P, U, I, I]),
    "newSWFSoundStream_fromInput": (P, [P]),
    "destroySWFSoundStream": (V, [P]),
    "SWFSoundStream_getFrames": (I, [P]),
    # actions
    "compileSWFActionCode": (P, [S]),
    "destroySWFAction": (V, [P]),
    # buttons
    "newSWFButton": (P, []),
    "destroySWFButton": (V, [P]),
    "SWFButton_addCharacter": (P, [P, P, I]),
    "SWFButton_addAction": (V, [P, P, I]),
    "SWFButton_addSound": (P, [P, P, I]),
    "SWFButton_setMenu": (V, [P, I]),
    "SWFButtonRecord_setDepth": (V, [P, I]),
    "SWFButtonRecord_setMatrix": (V, [P, F, F, F, F, F, F]),
    "SWFButtonRecord_moveTo": (V, [P, F, F]),
    "SWFButtonRecord_setColorAdd": (V, [P, I, I, I, I]),
    "SWFButtonRecord_setColorMult": (V, [P, F, F, F, F]),
}

for _name, (_result, _arguments) in _FUNCTIONS.items():
    _function = getattr(lib, _name)
    _function.restype = _result
    _function.argtypes = _arguments

SWF_versionNum = ctypes.c_int.in_dll(lib, "SWF_versionNum")
