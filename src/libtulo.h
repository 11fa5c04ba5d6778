/*
 * libtulo.h -- interface of the libtulo SWF writing library
 *
 * libtulo builds SWF movies (player versions 4 to 6) in memory and writes
 * them as SWF files, plain or with a zlib-compressed body.  A host creates a
 * movie, defines characters (shapes, bitmaps, fonts and text, sounds,
 * buttons, movie clips, morph shapes), places them on the timeline frame by
 * frame, attaches compiled script actions and saves the movie.
 *
 * This is the one header a host includes.  It compiles as C99 and as C++.
 *
 * Conventions
 *   - Every object is an opaque handle, a pointer to its record.
 *   - Constructors are newXxx, destructors destroyXxx.  The host owns every
 *     character it creates and keeps it alive until the movie that uses it
 *     has been written and destroyed.
 *   - Coordinates given to user-facing operations are user units; they are
 *     multiplied by Tulo_scale (20 by default: pixels to twips) and rounded
 *     to the nearest twip, halves up.  Operations named "Scaled" take twips.
 *   - Failures are reported through the process-wide callbacks SWF_error and
 *     SWF_warn.  A host may install handlers that return; the library then
 *     goes on in a defined state.  The default error handler prints the
 *     message on standard error and ends the process with status 1.
 *   - The library is single-threaded and not reentrant.
 *
 * A character handle (SWFShape, SWFBitmap, ...) is passed to the generic
 * block operations with the SWFBLOCK() and SWFCHARACTER() casts below.
 */
#ifndef LIBTULO_H
#define LIBTULO_H

#include <stdio.h>

/* The version of this header.  The library a program runs with answers
 * Tulo_getVersion and Tulo_getVersionNumber; a program built against one
 * release runs with a later one of the same major version (the shared
 * library's SONAME carries the major version). */
#define TULO_VERSION_MAJOR 0
#define TULO_VERSION_MINOR 1
#define TULO_VERSION_PATCH 0
/* MAJOR * 10000 + MINOR * 100 + PATCH: 100 for 0.1.0. */
#define TULO_VERSION_NUMBER \
  (TULO_VERSION_MAJOR * 10000 + TULO_VERSION_MINOR * 100 + TULO_VERSION_PATCH)
#define TULO_VERSION_TEXT_(x) #x
#define TULO_VERSION_JOIN_(a, b, c) TULO_VERSION_TEXT_(a) "." TULO_VERSION_TEXT_(b) "." TULO_VERSION_TEXT_(c)
/* "0.1.0" */
#define TULO_VERSION_STRING \
  TULO_VERSION_JOIN_(TULO_VERSION_MAJOR, TULO_VERSION_MINOR, TULO_VERSION_PATCH)

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Basic types                                                              */

typedef unsigned char byte;
typedef unsigned char BOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* SWF tag codes. */
typedef enum {
#define TULO_TAG(name, code, isCharacter, longHeader) name = code,
#include "blocks/blocktypes.def"
#undef TULO_TAG
  SWF_BLOCKTYPE_LAST_
} SWFBlocktype;

/* Handles. */
typedef struct SWFOutput_s        *SWFOutput;
typedef struct SWFBlock_s         *SWFBlock;
typedef struct SWFCharacter_s     *SWFCharacter;
typedef struct SWFRect_s          *SWFRect;
typedef struct SWFBlockList_s     *SWFBlockList;
typedef struct SWFOutputBlock_s   *SWFOutputBlock;
typedef struct SWFOutputBlock_s   *SWFAction;  /* a DoAction block */
typedef struct SWFMatrix_s        *SWFMatrix;
typedef struct SWFCXform_s        *SWFCXform;
typedef struct SWFInput_s         *SWFInput;
typedef struct SWFPosition_s      *SWFPosition;
typedef struct SWFPlaceObject2Block_s *SWFPlaceObject2Block;
typedef struct SWFDisplayList_s   *SWFDisplayList;
typedef struct SWFDisplayItem_s   *SWFDisplayItem;
typedef struct SWFMovie_s         *SWFMovie;
typedef struct SWFSprite_s        *SWFSprite;
typedef struct SWFSprite_s        *SWFMovieClip;  /* a movie clip is a sprite */
typedef struct SWFExport_s        *SWFExports;    /* array of export records */
typedef struct SWFImportBlock_s   *SWFImportBlock;
typedef struct SWFShape_s         *SWFShape;
typedef struct SWFFillStyle_s     *SWFFillStyle;
typedef struct SWFLineStyle_s     *SWFLineStyle;
typedef struct SWFGradient_s      *SWFGradient;
typedef struct SWFFill_s          *SWFFill;
typedef struct SWFMorph_s         *SWFMorph;
typedef struct SWFBitmap_s        *SWFBitmap;
typedef struct SWFDBLBitmap_s     *SWFDBLBitmap;
typedef struct SWFDBLBitmapData_s *SWFDBLBitmapData;
typedef struct SWFJpegBitmap_s    *SWFJpegBitmap;
typedef struct SWFJpegWithAlpha_s *SWFJpegWithAlpha;
typedef struct SWFFont_s          *SWFFont;
typedef struct SWFFontCharacter_s *SWFFontCharacter;
typedef struct SWFText_s          *SWFText;
typedef struct SWFTextRecord_s    *SWFTextRecord;
typedef struct SWFTextField_s     *SWFTextField;
typedef struct SWFBrowserFont_s   *SWFBrowserFont;
typedef struct SWFSound_s         *SWFSound;
typedef struct SWFSoundInstance_s *SWFSoundInstance;
typedef struct SWFSoundStream_s   *SWFSoundStream;
typedef struct SWFButton_s        *SWFButton;

#define SWFBLOCK(x)     ((SWFBlock)(x))
#define SWFCHARACTER(x) ((SWFCharacter)(x))

/* A byte sink: called once per output byte (0..255), in order, with the data
 * pointer its caller supplied. */
typedef void (*SWFByteOutputMethod)(int b, void *data);
/* A run sink: called with runs of output bytes, in order, each run length
 * (at least 1) bytes at bytes, with the data pointer its caller supplied.
 * The bytes belong to the library and stay valid only during the call.
 * Every writer that takes a byte sink has a twin taking a run sink
 * (SWFMovie_outputRuns, SWFOutput_writeToRunMethod,
 * writeSWFBlockToRunMethod); both receive the same bytes. */
typedef void (*SWFRunOutputMethod)(const unsigned char *bytes, int length, void *data);

/* Error and warning callbacks: printf-style format and its values.  The
 * library passes every outside text (names, labels, file names) as a "%s"
 * argument, never as the format. */
#if defined(__GNUC__)
typedef void (*SWFMsgFunc)(const char *msg, ...) __attribute__((format(printf, 1, 2)));
#else
typedef void (*SWFMsgFunc)(const char *msg, ...);
#endif

/* Message handlers: the finished text of a report (formatted by the library,
 * without a trailing newline) and the pointer given when the handler was
 * installed.  For hosts and bindings that cannot take a printf-style
 * argument list.  The text is valid during the call only. */
typedef void (*SWFMessageHandler)(const char *message, void *userdata);

/* ======================================================================== */
/* Settings, error reporting, byte sinks                                    */

/* Target SWF version, 5 by default.  Copied into new movies (newSWFMovie)
 * and read by the script compiler.  Layouts that depend on the version
 * (clip actions, button layers, the UTF-8 checks of names) follow the
 * version of the movie being written; a block completed outside a movie's
 * output follows this setting. */
extern int SWF_versionNum;
/* Twips per user unit, 20.0 by default. */
extern float Tulo_scale;
/* Error threshold of the cubic-to-quadratic approximation in twips, 10 by
 * default (half a pixel at the default scale): a quadratic piece whose
 * distance from the cubic, measured at the piece's middle, exceeds it is
 * halved.  At the default every piece stays within about 11 twips of the
 * cubic along its whole length, inside one pixel.  Values below 1 count as 1. */
extern int Tulo_cubicThreshold;
extern SWFMsgFunc SWF_warn;
extern SWFMsgFunc SWF_error;
/* The counter character ids are drawn from; the next character gets
 * SWF_gNumCharacters + 1.  Ids are UI16 in the file and 0 is never handed
 * out: a character made with the counter at 65535 (or below 0) is reported
 * through SWF_error and made without an id (0).  It works as any other
 * character, but it is never written and adding it to a movie or clip
 * reports again and places nothing (see SWFDisplayList_add). */
extern int SWF_gNumCharacters;

/* Restores version 5, scale 20, cubic threshold 10 and resets the id
 * counter so that the next character gets id 1.  Returns 0.  Leaves the
 * callbacks and the loaded fonts alone. */
int Tulo_init(void);
/* Releases the process-wide list of loaded fonts. */
void Tulo_cleanup(void);
/* Twips per user unit (20 by default).  A scale that is not finite or not
 * above 0 is reported through SWF_error and the old one kept. */
void Tulo_setScale(float scale);
float Tulo_getScale(void);
/* Sets Tulo_cubicThreshold.  A threshold below 1 is reported through
 * SWF_error and the threshold stays as it was. */
void Tulo_setCubicThreshold(int num);
void Tulo_setWarnFunction(SWFMsgFunc warn);
void Tulo_setErrorFunction(SWFMsgFunc error);
/* Installs a message handler for errors (warnings): from then on every
 * report is formatted once by the library and handed to handler with
 * userdata.  A handler and a printf-style callback replace each other: the
 * one installed last receives the reports (installing a message handler sets
 * SWF_error (SWF_warn) to the library's own forwarder; Tulo_setErrorFunction
 * or setSWFErrorFunction afterwards drops the message handler).  A null
 * handler puts back the default handler.  An error handler that returns
 * leaves the library going on as any returning handler does. */
void Tulo_setErrorMessageHandler(SWFMessageHandler handler, void *userdata);
void Tulo_setWarnMessageHandler(SWFMessageHandler handler, void *userdata);
/* The version of the library loaded, as TULO_VERSION_STRING ("0.1.0") and
 * TULO_VERSION_NUMBER (100) give it for the header a program was built
 * with. */
const char *Tulo_getVersion(void);
int Tulo_getVersionNumber(void);
/* Versions outside 4..6 are reported through SWF_error and stored all the
 * same when the handler returns. */
void Tulo_useSWFVersion(int version);
FILE *Tulo_fopen(const char *filename, const char *mode);
int Tulo_fclose(FILE *fp);

/* Default handlers: both print the formatted message on standard error,
 * followed by a newline unless the message ends with one; error_default
 * then ends the process with exit status 1. */
#if defined(__GNUC__)
void warn_default(const char *msg, ...) __attribute__((format(printf, 1, 2)));
void error_default(const char *msg, ...) __attribute__((format(printf, 1, 2)));
#else
void warn_default(const char *msg, ...);
void error_default(const char *msg, ...);
#endif
void setSWFWarnFunction(SWFMsgFunc warnfunc);
void setSWFErrorFunction(SWFMsgFunc errorfunc);
/* Reports "failed assertion" through SWF_error when c is 0. */
void SWF_assert(int c);

/* Sink writing each byte to the stdio stream data (a FILE*). */
void fileOutputMethod(int b, void *data);
/* Sink appending each byte to the output buffer data (an SWFOutput). */
void SWFOutputMethod(int i, void *data);
/* Run sinks: fwrite to the stdio stream data (a FILE*; write errors show in
 * its error flag), and appending to the output buffer data (an SWFOutput,
 * aligned first, as SWFOutputMethod does). */
void fileRunOutputMethod(const unsigned char *bytes, int length, void *data);
void SWFOutputRunMethod(const unsigned char *bytes, int length, void *data);
/* Little-endian multi-byte writes to a sink. */
void methodWriteUInt16(int i, SWFByteOutputMethod method, void *data);
void methodWriteUInt32(int i, SWFByteOutputMethod method, void *data);

/* ======================================================================== */
/* Output buffer                                                            */
/* A growable byte buffer with a bit writer (most significant bit first);
 * buffers chain through next and then read as one byte sequence.  Storage
 * grows in whole steps of 1024 bytes (from 64 KiB on by at least half its
 * size, so that a long body is copied a bounded number of times) and always
 * keeps one spare byte.  A failed
 * allocation is reported through SWF_error and ends the process. */

/* Empty buffer with 1024 bytes of storage. */
SWFOutput newSWFOutput(void);
/* Empty buffer with size + 1 bytes of storage: size bytes fit unchanged. */
SWFOutput newSizedSWFOutput(int size);
/* Frees the buffer and every buffer chained behind it. */
void destroySWFOutput(SWFOutput out);
/* Makes room for bytes more bytes (and the spare one). */
void SWFOutput_checkSize(SWFOutput out, int bytes);
/* Enlarges the storage by 1024 bytes. */
void SWFOutput_grow(SWFOutput out);
/* Chains next behind out; out's owner then owns next. */
void SWFOutput_setNext(SWFOutput out, SWFOutput next);
SWFOutput SWFOutput_getNext(SWFOutput out);
/* Start of this node's storage and the current byte; valid until the next
 * write that may grow the storage. */
byte *SWFOutput_getBuffer(SWFOutput out);
byte *SWFOutput_getCurPos(SWFOutput out);
/* Bytes written in the whole chain; a partly filled byte counts as one. */
int SWFOutput_getLength(SWFOutput out);
/* Cuts this node to size bytes.  A size not below the storage size is
 * reported ("failed assertion") and leaves the buffer unchanged. */
void SWFOutput_truncate(SWFOutput out, int size);
/* Aligns each node of the chain and sends its bytes to the sink, so the sink
 * receives exactly SWFOutput_getLength bytes.  Does not consume: the buffer
 * can be sent again. */
void SWFOutput_writeToMethod(SWFOutput out, SWFByteOutputMethod method, void *data);
/* The same bytes to a run sink, in runs as long as the nodes (short nodes
 * may be gathered into one run). */
void SWFOutput_writeToRunMethod(SWFOutput out, SWFRunOutputMethod method, void *data);
/* Pads a partly filled byte with zero bits. */
void SWFOutput_byteAlign(SWFOutput out);
/* Appends data as an unsigned field of bits (0..32) bits: 0 <= data <
 * 2^bits (a 32-bit field takes any pattern).  A value that does not fit is
 * reported through SWF_error and the field is written as 0, so the record
 * keeps its layout; a width outside 0..32 is reported and nothing is
 * written.  Record encoders compute their widths so that neither happens. */
void SWFOutput_writeBits(SWFOutput out, int data, int bits);
/* Appends data as a two's-complement field of bits (0..32) bits: -2^(bits-1)
 * <= data < 2^(bits-1), and only 0 in a 0-bit field.  Reports and writes 0
 * as SWFOutput_writeBits does. */
void SWFOutput_writeSBits(SWFOutput out, int data, int bits);
/* Width of an unsigned field for num: 0 for num <= 0. */
int SWFOutput_numBits(int num);
/* Width of a signed field for num: numBits(|num|) + 1, so -1 takes 2 bits
 * and -4 takes 4; every record width in the file follows this rule. */
int SWFOutput_numSBits(int num);
/* Whole bytes, little-endian; each aligns the buffer first.  The 8- and
 * 16-bit writers keep the low bits of data. */
void SWFOutput_writeUInt8(SWFOutput out, int data);
void SWFOutput_writeSInt8(SWFOutput out, int data);
void SWFOutput_writeUInt16(SWFOutput out, int data);
void SWFOutput_writeSInt16(SWFOutput out, int data);
void SWFOutput_writeUInt32(SWFOutput out, long data);
void SWFOutput_writeSInt32(SWFOutput out, long data);
/* Copies bytes bytes; call it on a byte boundary (it does not align). */
void SWFOutput_writeBuffer(SWFOutput out, char *buffer, int bytes);
/* The string's bytes and a terminating 0; a null string writes the 0 only. */
void SWFOutput_writeString(SWFOutput out, const unsigned char *string);

/* ======================================================================== */
/* Blocks, characters, rectangles, block lists, output blocks               */
/* A block is one tag: a code and three hooks (write the body, complete it
 * once and return its length, destroy).  Characters are blocks with an id,
 * bounds and the characters that must be defined before them. */

/* Clears every block field (code 0, no hooks, length 0, flags 0). */
void SWFBlockInit(SWFBlock block);
/* A block of that code with an empty body; destroySWFBlock frees it. */
SWFBlock newEmptySWFBlock(SWFBlocktype type);
SWFBlock newSWFShowFrameBlock(void);
SWFBlock newSWFEndBlock(void);
SWFBlock newSWFProtectBlock(void);
SWFBlocktype SWFBlock_getType(SWFBlock block);
/* Set when the block first enters a block list, never cleared: "has been
 * in some list".  Whether a movie defines a block is a question for that
 * movie's list (each movie defines the characters it shows once). */
void SWFBlock_setDefined(SWFBlock block);
byte SWFBlock_isDefined(SWFBlock block);
/* The body length (meaningful after completion). */
int SWFBlock_getLength(SWFBlock block);
/* Runs the completion hook the first time only (the body is frozen then)
 * and returns the size of the tag with its header: 2 header bytes for up
 * to 62 body bytes, otherwise 6 (always 6 for DefineBitsLossless and
 * DefineBitsLossless2).  SWF_UNUSEDBLOCK counts 0, and so does a
 * character without an id (one made after the ids ran out). */
int completeSWFBlock(SWFBlock block);
/* Completes if needed, writes header and body, returns the bytes written;
 * SWF_UNUSEDBLOCK and a character without an id write nothing. */
int writeSWFBlockToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
/* The same bytes to a run sink; the runs end when the call returns. */
int writeSWFBlockToRunMethod(SWFBlock block, SWFRunOutputMethod method, void *data);
/* The destroy hook, or free() for a block without one.  Null is ignored. */
void destroySWFBlock(SWFBlock block);
/* True for the character tag codes (shapes, bitmaps, buttons, fonts,
 * texts, text fields, sprites, morph shapes); not for sounds. */
BOOL SWFBlock_isCharacter(SWFBlock block);

/* Clears the block and the character fields. */
void SWFCharacterInit(SWFCharacter character);
/* Frees the dependency array (not the dependencies), the bounds and the
 * record; character kinds end their destroy hooks with it. */
void destroySWFCharacter(SWFCharacter character);
void SWFCharacter_setID(SWFCharacter character, int id);
int SWFCharacter_getID(SWFCharacter character);
/* The bounds themselves (not a copy), or null. */
SWFRect SWFCharacter_getBounds(SWFCharacter character);
/* Width and height of the bounds in twips; 0 without bounds. */
int SWFCharacter_getScaledWidth(SWFCharacter character);
int SWFCharacter_getScaledHeight(SWFCharacter character);
/* Appends dependency unless it is already listed. */
void SWFCharacter_addDependency(SWFCharacter character, SWFCharacter dependency);
/* Appends the dependencies whose isDefined is 0 (never in any list) to the
 * caller's array (*depsPtr of *nDepsPtr entries, which may be null and 0)
 * and returns true; without any, leaves both untouched and returns false.
 * The caller frees the array.  A morph shape answers with its start
 * shape's.  Movies and clips do not use it: a movie defines what its own
 * list does not hold. */
BOOL SWFCharacter_getDependencies(SWFCharacter character, SWFCharacter **depsPtr, int *nDepsPtr);
/* Finished: placed on a display list, added to a clip or used by a button. */
void SWFCharacter_setFinished(SWFCharacter character);
BOOL SWFCharacter_isFinished(SWFCharacter character);

/* Rectangles in twips.  The constructor normalises (smaller value as the
 * minimum on each axis); setBounds stores the values as given. */
SWFRect newSWFRect(int minX, int maxX, int minY, int maxY);
void destroySWFRect(SWFRect rect);
SWFRect SWFRect_copy(SWFRect rect);
void SWFRect_getBounds(SWFRect rect, int *minX, int *maxX, int *minY, int *maxY);
void SWFRect_setBounds(SWFRect rect, int minX, int maxX, int minY, int maxY);
/* maxX - minX and maxY - minY; a difference beyond the int range is pinned
 * to the range's end. */
int SWFRect_getWidth(SWFRect rect);
int SWFRect_getHeight(SWFRect rect);
/* Grows a to the union of a and b. */
void SWFRect_includeRect(SWFRect a, SWFRect b);
/* Grows rect to include the square of half-size width around (x, y); a side
 * beyond the int range stops at the range's end. */
void SWFRect_includePoint(SWFRect rect, int x, int y, int width);
/* Size in bits of the RECT record SWFOutput_writeRect writes. */
int SWFRect_numBits(SWFRect rect);
/* The RECT record from the current bit position, not aligned.  A
 * coordinate of magnitude 2^30 or more is reported ("SWFRect too large for
 * file format") and the empty rectangle (a zero width field) is written. */
void SWFOutput_writeRect(SWFOutput out, SWFRect rect);

/* Ordered list of tags.  A block enters a list once; the same character
 * may stand in any number of lists (one per movie that defines it). */
SWFBlockList newSWFBlockList(void);
/* Appends block unless this list holds it already, and marks it defined.
 * The list owns what it holds except the characters (font characters
 * apart), which stay the caller's.  A non-character block (an action, a
 * label) that another list owns already is not shared: this list appends
 * its own copy of the block's bytes, so neither list's destruction leaves
 * the other dangling; a second call with the same block makes a second
 * copy.  A block that another list owns and that cannot be copied (a
 * placement) is reported through SWF_warn and left out. */
void SWFBlockList_addBlock(SWFBlockList list, SWFBlock block);
/* Completes every block; returns the total size of their tags. */
int SWFBlockList_completeBlocks(SWFBlockList list);
/* Writes every block in order; returns the bytes written. */
int SWFBlockList_writeBlocksToMethod(SWFBlockList list, SWFByteOutputMethod method, void *data);
void SWFBlockList_addToSprite(SWFBlockList list, SWFSprite sprite);
void destroySWFBlockList(SWFBlockList list);

/* A block of type whose body is out; the block owns out. */
SWFOutputBlock newSWFOutputBlock(SWFOutput out, SWFBlocktype type);
void writeSWFOutputBlockToStream(SWFBlock block, SWFByteOutputMethod method, void *data);
int getSWFOutputBlockLength(SWFBlock block);
void destroySWFOutputBlock(SWFOutputBlock block);
SWFOutput SWFOutputBlock_getOutput(SWFOutputBlock block);
/* Length of the body so far, without aligning it. */
int SWFOutputBlock_getLength(SWFOutputBlock block);

/* Simple tags built at once: SetBackgroundColor (low 8 bits of each
 * channel), FrameLabel (a null label is the empty one), RemoveObject (id
 * and depth), RemoveObject2 (depth), ExportAssets (count, then id and name
 * of each export). */
SWFOutputBlock newSWFSetBackgroundBlock(int r, int g, int b);
SWFOutputBlock newSWFFrameLabelBlock(const char *string);
SWFOutputBlock newSWFRemoveObjectBlock(SWFCharacter character, int depth);
SWFOutputBlock newSWFRemoveObject2Block(int depth);
SWFOutputBlock newSWFExportBlock(SWFExports exports, int nExports);

/* ======================================================================== */
/* Matrix and colour transform                                              */
/* A matrix maps (x, y) to (x*scaleX + y*rotate1 + translateX,
 * x*rotate0 + y*scaleY + translateY), translations in twips.  With the 2x2
 * part [[a, b], [c, d]] acting on row vectors, a product A*B applies A
 * first. */

/* scaleX = a, rotate0 = b, rotate1 = c, scaleY = d, translation (x, y).
 * The all-zero matrix is written as the identity. */
SWFMatrix newSWFMatrix(float a, float b, float c, float d, int x, int y);
void SWFMatrix_set(SWFMatrix m, float a, float b, float c, float d, int x, int y);
SWFMatrix SWFMatrix_dup(SWFMatrix matrix);
void destroySWFMatrix(SWFMatrix matrix);
void SWFMatrix_clearTranslate(SWFMatrix matrix);
/* Scales 1, rotate terms 0; the translation stays. */
void SWFMatrix_clearTransform(SWFMatrix matrix);
void SWFMatrix_translate(SWFMatrix matrix, int dx, int dy);
void SWFMatrix_moveTo(SWFMatrix matrix, int x, int y);
/* Multiplies the 2x2 part by factor. */
void SWFMatrix_scale(SWFMatrix matrix, float factor);
/* Scales before the existing transform: row one by xScale, row two by
 * yScale. */
void SWFMatrix_scaleXY(SWFMatrix matrix, float xScale, float yScale);
/* (cos r, sin r, -sin r, cos r) with r the angle in radians rounded to
 * float. */
SWFMatrix newSWFRotateMatrix(float degrees);
/* Rotates before the existing transform; the translation stays. */
void SWFMatrix_rotate(SWFMatrix matrix, float degrees);
/* mb's 2x2 part becomes ma*mb; translations stay. */
void SWFMatrix_leftMultiply(SWFMatrix ma, SWFMatrix mb);
/* ma becomes ma*mb, its translation mapped through mb (truncated).  A
 * mapped translation that is not finite or has no int value is reported
 * through SWF_error and ma stays as it was. */
void SWFMatrix_multiply(SWFMatrix ma, SWFMatrix mb);
/* (x, y) becomes (scaleX*x + rotate0*y, rotate1*x + scaleY*y) truncated,
 * plus the translation when xlate; nothing for a null matrix.  A product
 * that is not finite or has no int value is reported through SWF_error and
 * x and y stay as they were. */
void SWFMatrix_apply(SWFMatrix m, double *x, double *y, int xlate);
/* Size in bits of the MATRIX record SWFOutput_writeMatrix writes. */
int SWFMatrix_numBits(SWFMatrix matrix);
/* The MATRIX record, starting on a byte, terms as 16.16 (floored).  Terms
 * of magnitude 16384 or more and translations of 2^30 twips or more do not
 * fit the record: reported ("SWFMatrix too large for file format") and
 * written as the identity. */
void SWFOutput_writeMatrix(SWFOutput out, SWFMatrix matrix);

/* Colour transforms: multipliers stored as floor(mult * 256), offsets as
 * given.  Multipliers that are not finite are reported through SWF_error
 * and leave the old ones (1.0 for a new transform). */
SWFCXform newSWFCXform(int rAdd, int gAdd, int bAdd, int aAdd,
                       float rMult, float gMult, float bMult, float aMult);
/* Offsets with multipliers 1.0. */
SWFCXform newSWFAddCXform(int rAdd, int gAdd, int bAdd, int aAdd);
/* Multipliers with offsets 0. */
SWFCXform newSWFMultCXform(float rMult, float gMult, float bMult, float aMult);
void SWFCXform_setColorAdd(SWFCXform cXform, int rAdd, int gAdd, int bAdd, int aAdd);
void SWFCXform_setColorMult(SWFCXform cXform, float rMult, float gMult, float bMult, float aMult);
void destroySWFCXform(SWFCXform cXform);
/* The colour transform record, starting on a byte: with alpha for
 * SWF_PLACEOBJECT2 and SWF_DEFINEBUTTON2, three channels for any other type
 * (the alpha values still set the flags).  Fields needing more than 15 bits are reported
 * ("color transform data out of scale") and the empty transform (one zero
 * byte) is written. */
void SWFOutput_writeCXform(SWFOutput out, SWFCXform cXform, SWFBlocktype type);

/* ======================================================================== */
/* Input streams                                                            */

SWFInput newSWFInput_file(FILE *f);
SWFInput newSWFInput_stream(FILE *f);
SWFInput newSWFInput_buffer(unsigned char *buffer, int length);
SWFInput newSWFInput_allocedBuffer(unsigned char *buffer, int length);
void destroySWFInput(SWFInput input);
int SWFInput_getChar(SWFInput input);
int SWFInput_read(SWFInput input, char *buffer, int count);
void SWFInput_seek(SWFInput input, long offset, int whence);
int SWFInput_eof(SWFInput input);
int SWFInput_tell(SWFInput input);
void SWFInput_rewind(SWFInput input);
int SWFInput_length(SWFInput input);
int SWFInput_getUInt16(SWFInput input);
int SWFInput_getUInt16_BE(SWFInput input);
int SWFInput_getSInt16(SWFInput input);
unsigned long SWFInput_getUInt32(SWFInput input);
unsigned long SWFInput_getUInt32_BE(SWFInput input);

/* ======================================================================== */
/* Placement blocks                                                         */
/* A PlaceObject2 tag places a character at a depth, or with the move flag
 * changes what stands there.  Every optional field is written exactly when
 * it was set.  Everything can be set until the block is completed; after
 * that every setter warns ("<operation>: the block was already written;
 * the change is ignored") and changes nothing (a transform handed to
 * setCXform is released).  Completed for version 6 or later, an instance
 * name that is not UTF-8 is reported through SWF_warn and written as
 * given. */

/* Nothing set: no character, matrix, transform or name; ratio and clip
 * depth absent; no clip actions. */
SWFPlaceObject2Block newSWFPlaceObject2Block(int depth);
/* Frees what the block holds (its copies of the clip actions' code
 * included; the actions themselves are the caller's) and the block. */
void destroySWFPlaceObject2Block(SWFBlock block);
void SWFPlaceObject2Block_setCharacter(SWFPlaceObject2Block block, SWFCharacter character);
void SWFPlaceObject2Block_setDepth(SWFPlaceObject2Block block, int depth);
/* Stores a copy of matrix. */
void SWFPlaceObject2Block_setMatrix(SWFPlaceObject2Block block, SWFMatrix matrix);
/* Takes cXform itself: the block owns it and destroys any it held. */
void SWFPlaceObject2Block_setCXform(SWFPlaceObject2Block block, SWFCXform cXform);
/* Change the offsets or multipliers of the transform held, creating a
 * neutral one first when there is none.  Depths, clip depths and ratios
 * (other than -1, none) beyond 0..65535 are pinned with a warning. */
void SWFPlaceObject2Block_setColorAdd(SWFPlaceObject2Block block, int r, int g, int b, int a);
void SWFPlaceObject2Block_setColorMult(SWFPlaceObject2Block block, float r, float g, float b, float a);
/* Morph ratio 0..65535. */
void SWFPlaceObject2Block_setRatio(SWFPlaceObject2Block block, int ratio);
/* Clip depth: the character masks the depths above it up to masklevel. */
void SWFPlaceObject2Block_setMaskLevel(SWFPlaceObject2Block block, int masklevel);
/* Stores a copy of the instance name. */
void SWFPlaceObject2Block_setName(SWFPlaceObject2Block block, const char *name);
void SWFPlaceObject2Block_setMove(SWFPlaceObject2Block block);
/* Adds a clip action for the events in flags (bit 0 load, 1 enter frame,
 * ..., 17 key press).  The block keeps its own copy of the action's code,
 * taken now: the action stays the caller's, who may destroy it at once,
 * and later changes to it do not reach the tag.  The version the tag is
 * completed for (the movie's, see SWF_versionNum) picks the layout: 16-bit
 * event flags below version 6, 32-bit from 6 (where a key-press action
 * carries a key code byte, counted in its record size).  Flags of 0, and
 * below version 6 flags with none of bits 0 to 15, would be written as the
 * end marker: such an action is reported through SWF_warn and left out (a
 * tag left without actions has no clip-action part).  A null action is
 * reported and ignored. */
void SWFPlaceObject2Block_addAction(SWFPlaceObject2Block block, SWFAction action, int flags);
int completeSWFPlaceObject2Block(SWFBlock block);
void writeSWFPlaceObject2BlockToStream(SWFBlock block, SWFByteOutputMethod method, void *data);
/* The version-1 PlaceObject tag: id, depth, matrix (a null one is the
 * identity), then the colour transform without alpha when cXform is not
 * null. */
SWFOutputBlock newSWFPlaceObjectBlock(SWFCharacter character, int depth, SWFMatrix matrix,
                                      SWFCXform cXform);

/* ======================================================================== */
/* Positions, display list and display items                                */

/* A position keeps translation (user units), scale, skew and rotation
 * (degrees) and rebuilds matrix from them after every change except
 * setMatrix: scale, then rotation, then the x and y shears, then the
 * translation rounded to twips.  matrix is not touched until the first
 * change and stays the caller's.
 *
 * A change is refused, through SWF_error, when it would leave a value that
 * is not finite, a rotation beyond 2^24 degrees, a translation beyond the
 * int range of twips or a matrix the MATRIX record cannot hold (terms of
 * magnitude 16384 or more, translations of 2^30 twips or more): "<operation>:
 * the transform does not fit the matrix record; the call is ignored" and
 * the like.  The position and its matrix then stay as they were.  The
 * transforms of display items and fill handles follow the same rules. */
SWFPosition newSWFPosition(SWFMatrix matrix);
void destroySWFPosition(SWFPosition position);
void SWFPosition_move(SWFPosition position, float x, float y);
void SWFPosition_moveTo(SWFPosition position, float x, float y);
void SWFPosition_rotate(SWFPosition position, float degrees);
void SWFPosition_rotateTo(SWFPosition position, float degrees);
void SWFPosition_scaleXY(SWFPosition position, float xScale, float yScale);
void SWFPosition_scaleXYTo(SWFPosition position, float xScale, float yScale);
void SWFPosition_scaleX(SWFPosition position, float xScale);
void SWFPosition_scaleXTo(SWFPosition position, float xScale);
void SWFPosition_scaleY(SWFPosition position, float yScale);
void SWFPosition_scaleYTo(SWFPosition position, float yScale);
void SWFPosition_skewX(SWFPosition position, float x);
void SWFPosition_skewXTo(SWFPosition position, float x);
void SWFPosition_skewY(SWFPosition position, float y);
void SWFPosition_skewYTo(SWFPosition position, float y);
/* Sets the matrix terms directly (translation in user units); the
 * position's own values stay, and the next other change rebuilds from them. */
void SWFPosition_setMatrix(SWFPosition position, float a, float b, float c, float d,
                           float x, float y);
float SWFPosition_getX(SWFPosition position);
float SWFPosition_getY(SWFPosition position);
void SWFPosition_getXY(SWFPosition position, float *x, float *y);
float SWFPosition_getXScale(SWFPosition position);
float SWFPosition_getYScale(SWFPosition position);
void SWFPosition_getXYScale(SWFPosition position, float *xScale, float *yScale);
float SWFPosition_getXSkew(SWFPosition position);
float SWFPosition_getYSkew(SWFPosition position);
void SWFPosition_getXYSkew(SWFPosition position, float *xSkew, float *ySkew);
float SWFPosition_getRotation(SWFPosition position);

/* Display lists: the main timeline's, and a clip's, which never defines
 * characters. */
SWFDisplayList newSWFDisplayList(void);
SWFDisplayList newSWFSpriteDisplayList(void);
/* Destroys the items (with a placement still pending), not the characters. */
void destroySWFDisplayList(SWFDisplayList list);
/* New item at the next depth (1, 2, ... per list), placing character with
 * the identity at the next frame boundary.  The depths end at 65535: every
 * later item gets 65535 too, with a warning.  A character without an id
 * (made after the ids ran out) is reported through SWF_error; the item
 * returned for it works as any other but is never placed, so none of its
 * changes reach a tag, and it lives until the list is destroyed. */
SWFDisplayItem SWFDisplayList_add(SWFDisplayList list, SWFCharacter character);
/* Attaches the stream (replacing any earlier one); the stream then feeds
 * this timeline and no other. */
void SWFDisplayList_setSoundStream(SWFDisplayList list, SWFSoundStream stream);
/* SWFSoundStream_rewind on the attached stream, if any. */
void SWFDisplayList_rewindSoundStream(SWFDisplayList list);
/* Closes a frame into blocklist: first the attached stream's block for the
 * frame, if the stream feeds this list and has one left; then for each item
 * in order of addition either a RemoveObject2 (and the item is gone), or
 * the character's definition the first time (main timeline only) and the
 * frame's placement, if the item changed. */
void SWFDisplayList_writeBlocks(SWFDisplayList list, SWFBlockList blocklist);
void destroySWFDisplayItem(SWFDisplayItem item);

/* Item changes collect in one placement per frame.  The first frame places
 * the character; in later frames a changed item gets a move placement
 * carrying the fields touched in that frame (the matrix always whole).
 * setName, setMaskLevel and addAction take effect in the frame of addition
 * only (later they leave an empty move placement); endMask, setRatio and
 * the colour setters work in any frame.  setCXform hands cXform over. */

/* The transforms (move to setMatrix) are refused as SWFPosition changes
 * are; a refused one creates no placement. */
void SWFDisplayItem_move(SWFDisplayItem item, float x, float y);
void SWFDisplayItem_moveTo(SWFDisplayItem item, float x, float y);
void SWFDisplayItem_rotate(SWFDisplayItem item, float degrees);
void SWFDisplayItem_rotateTo(SWFDisplayItem item, float degrees);
void SWFDisplayItem_scale(SWFDisplayItem item, float xScale, float yScale);
void SWFDisplayItem_scaleTo(SWFDisplayItem item, float xScale, float yScale);
void SWFDisplayItem_skewX(SWFDisplayItem item, float x);
void SWFDisplayItem_skewXTo(SWFDisplayItem item, float x);
void SWFDisplayItem_skewY(SWFDisplayItem item, float y);
void SWFDisplayItem_skewYTo(SWFDisplayItem item, float y);
void SWFDisplayItem_setMatrix(SWFDisplayItem item, float a, float b, float c, float d,
                              float x, float y);
/* Depths and clip depths are 0..65535: a value outside is pinned to the
 * nearer end, with a warning. */
void SWFDisplayItem_setDepth(SWFDisplayItem item, int depth);
void SWFDisplayItem_setName(SWFDisplayItem item, const char *name);
void SWFDisplayItem_setMaskLevel(SWFDisplayItem item, int masklevel);
/* The clip depth becomes the last depth the list handed out. */
void SWFDisplayItem_endMask(SWFDisplayItem item);
/* Morph ratio 0.0..1.0, written as floor(ratio * 65535 + 0.5).  A ratio
 * outside is pinned to 0 or 1 with a warning; NaN or an infinity is
 * reported through SWF_error and changes nothing. */
void SWFDisplayItem_setRatio(SWFDisplayItem item, float ratio);
void SWFDisplayItem_setCXform(SWFDisplayItem item, SWFCXform cXform);
void SWFDisplayItem_setColorAdd(SWFDisplayItem item, int r, int g, int b, int a);
void SWFDisplayItem_setColorMult(SWFDisplayItem item, float r, float g, float b, float a);
/* The placement keeps its own copy of the action's code (see
 * SWFPlaceObject2Block_addAction): the action stays the caller's, who may
 * destroy it at once. */
void SWFDisplayItem_addAction(SWFDisplayItem item, SWFAction action, int flags);
void SWFDisplayItem_remove(SWFDisplayItem item);
SWFCharacter SWFDisplayItem_getCharacter(SWFDisplayItem item);
int SWFDisplayItem_getDepth(SWFDisplayItem item);
/* The pointer getters (null pointers skipped) count as a change of the
 * frame; the _get_ accessors below do not. */
void SWFDisplayItem_getPosition(SWFDisplayItem item, float *x, float *y);
void SWFDisplayItem_getScale(SWFDisplayItem item, float *xScale, float *yScale);
void SWFDisplayItem_getSkew(SWFDisplayItem item, float *xSkew, float *ySkew);
void SWFDisplayItem_getRotation(SWFDisplayItem item, float *degrees);
float SWFDisplayItem_get_x(SWFDisplayItem item);
float SWFDisplayItem_get_y(SWFDisplayItem item);
float SWFDisplayItem_get_xScale(SWFDisplayItem item);
float SWFDisplayItem_get_yScale(SWFDisplayItem item);
float SWFDisplayItem_get_xSkew(SWFDisplayItem item);
float SWFDisplayItem_get_ySkew(SWFDisplayItem item);
float SWFDisplayItem_get_rot(SWFDisplayItem item);

/* ======================================================================== */
/* Movie                                                                    */
/* The tags of a movie stand in the order of the host's calls; a character's
 * definition comes just before its first placement, its dependencies
 * earlier still.  Destroying a movie destroys the tags the library made
 * and the non-character blocks added to it, never the host's characters. */

/* newSWFMovieWithVersion(SWF_versionNum). */
SWFMovie newSWFMovie(void);
/* Version byte as given; frame 320x240 pixels (6400x4800 twips, whatever
 * the scale), 12 frames per second, at least 1 frame, white background. */
SWFMovie newSWFMovieWithVersion(int version);
void destroySWFMovie(SWFMovie movie);
/* Frames per second, written as 8.8 fixed point (floored): 0 to 255.996
 * (0xFFFF / 256).  A rate outside is pinned to the nearer end with a
 * warning; NaN or an infinity is reported through SWF_error and the rate
 * stays. */
void SWFMovie_setRate(SWFMovie movie, float rate);
/* Frame size in user units, rounded to twips.  NaN or an infinity is
 * reported through SWF_error and the size stays. */
void SWFMovie_setDimension(SWFMovie movie, float width, float height);
/* The least number of frames the file has, 0 to 65535; a count outside is
 * pinned to the nearer end with a warning. */
void SWFMovie_setNumberOfFrames(SWFMovie movie, int totalFrames);
/* Low 8 bits of each channel; written when the file is produced. */
void SWFMovie_setBackground(SWFMovie movie, int r, int g, int b);
/* Appends a Protect tag at the current position. */
void SWFMovie_protect(SWFMovie movie);
/* Appends block (ignored when already defined); a show-frame tag counts a
 * frame.  A movie holds at most 65535 frames: a show-frame tag beyond is
 * reported through SWF_error (the first time only) and not appended; it
 * stays the caller's. */
void SWFMovie_addBlock(SWFMovie movie, SWFBlock block);
/* A block that is not a character (an action, ...) is appended at once and
 * null returned; the movie owns it from then on and destroys it with
 * itself, so the host must not destroy it (a loaded font, which writes
 * nothing, is the exception: it stays the caller's).  The same action may be added to
 * several movies (and clips): the first one owns it, every other one keeps
 * its own copy of its bytes, so the movies may be destroyed in any order.
 * A character is marked finished, the dependencies this movie does not hold
 * yet are appended now (a dependency's own dependencies first: a clip's
 * members and theirs), and it becomes a new display item, which is
 * returned; it is defined at the next frame boundary, after whatever it
 * came to depend on since.  A character shown in several movies is defined
 * in each.  A bitmap is shown through a rectangle shape the movie makes.
 * A static text first gets this movie's font characters for its fonts
 * (SWFMovie_resolveTextFonts), defined now; whenever the movie defines a
 * text (placed, or shown by a clip), it writes its own copy of the text's
 * tag, bound to those font characters.  A text field likewise
 * (SWFMovie_resolveTextfieldFont), and a browser font is written as the
 * movie's own copy, for the movie's version.  A browser font given here is
 * defined now and not placed: the result is null.  Null block: null. */
SWFDisplayItem SWFMovie_add(SWFMovie movie, SWFBlock block);
/* The item disappears at the next frame boundary. */
void SWFMovie_remove(SWFMovie movie, SWFDisplayItem item);
/* Closes the frame: the display list's tags, then a show-frame tag.  Past
 * the 65535th frame nothing is closed: reported through SWF_error the first
 * time, and the changes since stay pending, never written. */
void SWFMovie_nextFrame(SWFMovie movie);
/* Labels the frame being built (a copy of label).  Written into a version-6
 * movie, a label that is not UTF-8 is reported through SWF_warn and written
 * as given. */
void SWFMovie_labelFrame(SWFMovie movie, const char *label);
/* Appends what the character depends on and the movie does not hold yet,
 * each dependency's own dependencies before it (a placeholder font's import
 * tag, a clip's members); the character itself is not appended. */
void SWFMovie_addCharacterDependencies(SWFMovie movie, SWFCharacter character);
/* The whole file in a new output buffer owned by the caller.  First writes
 * pending exports, pads the frames, appends an end tag (so a second file
 * repeats the tags behind a second end tag) and completes every block.
 * Every layout that depends on the version follows the movie's version,
 * whatever SWF_versionNum says.  Completion freezes a block: a movie clip
 * completed by a movie of another version (written there first) keeps the
 * bytes it got then, which is reported through SWF_warn; but a clip whose
 * clip actions were laid out on the other side of version 6 (16-bit event
 * flags before it, 32-bit from it), which this movie's players would
 * misread, is written as an empty clip of one frame with its id, also with
 * a warning.  A character given a dependency after the movie defined it
 * (a clip given more to show, a shape a bitmap fill, a field a browser
 * font) gets it defined before it, moved there if the movie defined it
 * later.
 * level -1 (or any negative value) writes an uncompressed file, 0..9 a
 * zlib-compressed body at that level, 10 and above count as 9.  The zlib
 * stream is made by libdeflate at the same level number (0 stores, 9 is
 * the smallest): it inflates to the plain body, but its bytes are not
 * those zlib's compress2 would make.  Bitmap data that is compressed
 * already (lossless bitmaps' zlib data, JPEG data and alpha planes) goes
 * into the stream as stored blocks, at any level, unless it is shorter than
 * 4 KiB; only the bytes between them are compressed.  A failed
 * compression is reported ("compression failed"); the buffer then holds
 * the 8-byte prefix only. */
SWFOutput SWFMovie_toOutput(SWFMovie movie, int level);
/* Sends the file to a sink; returns the number of bytes sent. */
int SWFMovie_output(SWFMovie movie, SWFByteOutputMethod method, void *data, int level);
/* The same to a run sink, so that a host copies the bytes in blocks rather
 * than taking one call per byte.  An uncompressed file goes to the sink as
 * its tags are written, without a copy of the whole file first: short tags
 * gathered into runs of up to 4 KiB, long bodies (a bitmap's data) in runs
 * of their own; a compressed file comes in one run once it is made. */
int SWFMovie_outputRuns(SWFMovie movie, SWFRunOutputMethod method, void *data, int level);
/* Writes the file; returns its size, or -1 when the file cannot be opened,
 * written or closed.  The file is built in memory first and only then
 * opened, so an error reported while building (the default handler ends the
 * process) leaves no file behind; the movie is written (completed, with its
 * end tag) even when the file then cannot be opened. */
int SWFMovie_save(SWFMovie movie, const char *filename, int compressionlevel);

/* -- movie clips: SWFMovieClip_*, SWFSprite_* ----------------------------- */

/* A sprite is the DefineSprite tag: an id, a frame count and the control
 * tags of a timeline of its own.  Hosts normally build one as a movie clip. */

/* New sprite with the next character id, no blocks, no frames. */
SWFSprite newSWFSprite(void);
/* Appends a control tag: show-frame (which counts a frame), PlaceObject,
 * PlaceObject2, RemoveObject, RemoveObject2, DoAction, StartSound, frame
 * label, sound stream head and block, end.  A block of any other type is
 * dropped without a message and stays its owner's.  The sprite owns the
 * blocks it keeps.  A sprite holds at most 65535 frames: a show-frame tag
 * beyond is reported through SWF_error and dropped (it stays its owner's),
 * and completion then adds no closing frame.  Once the sprite is completed,
 * this and SWFSprite_setNumberOfFrames warn ("<operation>: the block was
 * already written; the change is ignored") and change nothing; the block
 * stays the caller's.  A DefineSprite handle that is no sprite record (an
 * import placeholder) is reported through SWF_error and left alone. */
void SWFSprite_addBlock(SWFSprite sprite, SWFBlock block);
/* Requests a frame count, 0 to 65535 (a count outside is pinned to the
 * nearer end with a warning).  Completion closes an open last frame, and
 * adds one empty frame when the frames shown do not exceed the count; it
 * never adds more than one. */
void SWFSprite_setNumberOfFrames(SWFSprite sprite, int totalFrames);
/* Completion hook: closes the timeline (see above), appends the end tag,
 * completes every block; returns the body length (4 + the tags). */
int completeSWFSprite(SWFBlock block);
/* Writes the body: UI16 id, UI16 frame count, the tags with their headers. */
void writeSWFSpriteToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
/* Destroys the sprite's control tags and the sprite. */
void destroySWFSprite(SWFSprite sprite);
/* Does nothing: a clip's dependencies are collected as members are added. */
void SWFSprite_getDependencies(SWFSprite sprite, SWFCharacter **deps, int *nDeps);

/* A movie clip is built like a movie: add characters, transform the returned
 * items, close frames.  It never defines characters inside itself: every
 * character it shows, with what that depends on, becomes a dependency of the
 * clip, so each movie that shows the clip defines them (those it does not
 * hold yet, in dependency order) before the clip; what the clip is given
 * after it was added to the movie, until it is written, counts too.  A clip may
 * be passed wherever a character is expected (SWFBLOCK(clip),
 * SWFCHARACTER(clip)), and shown in several movies.
 *
 * The first movie written that shows the clip completes it, which freezes
 * it: from then on every SWFMovieClip_* operation that changes it (adding,
 * removing, labelling, closing a frame, the frame count) warns
 * ("<operation>: the block was already written; the change is ignored")
 * and changes nothing (a block handed to a refused SWFMovieClip_add stays
 * the caller's); blocks still pending in its open frame stay in the clip
 * and are released with it.
 *
 * SWFMovieClip and SWFSprite are one C type, but the SWFMovieClip_*
 * operations need a clip made by newSWFMovieClip: given a plain sprite they
 * report "<operation>: the sprite is not a movie clip (made by
 * newSWFMovieClip)" through SWF_error, change nothing and return null
 * (destroySWFMovieClip then destroys it as a sprite). */

/* New clip: a new sprite (next character id) with an empty block list and a
 * sprite display list. */
SWFMovieClip newSWFMovieClip(void);
/* Releases the clip's lists, its control tags, the shapes it made for
 * bitmaps, and the clip.  The characters it showed stay the host's. */
void destroySWFMovieClip(SWFMovieClip clip);
void SWFMovieClip_setNumberOfFrames(SWFMovieClip clip, int totalFrames);
/* Adds a block to the frame being built.  A bitmap is shown through a new
 * rectangle shape (newSWFShapeFromBitmap), which the clip owns.  A block that
 * is not a character goes into the frame's tags (the clip owns it, or a copy
 * when a movie or another clip owns it already, as for SWFMovie_add) and
 * null is returned.  A character's dependencies and the character itself
 * become dependencies of the clip, the character is marked finished, and the
 * new display item (depths 1, 2, ... within the clip) is returned.  A
 * character that is the clip or shows it, at any depth of clips, would make
 * the clip contain itself: reported ("SWFMovieClip_add: the clip would
 * contain itself; the character is not added") through SWF_error, and null
 * returned.  Null block: null. */
SWFDisplayItem SWFMovieClip_add(SWFMovieClip clip, SWFBlock block);
/* The item disappears at the clip's next frame boundary. */
void SWFMovieClip_remove(SWFMovieClip clip, SWFDisplayItem item);
/* Labels the frame being built; the label precedes the frame's other tags. */
void SWFMovieClip_labelFrame(SWFMovieClip clip, const char *label);
/* Closes the frame: the display list's tags (placements, removals) and the
 * frame's other tags move into the sprite in order, then a show-frame tag.
 * Past the 65535th frame nothing is closed: reported through SWF_error, and
 * the changes since stay pending, never written.
 * Tags that a sprite does not hold (a button's DefineButtonSound, a protect
 * tag) are not written; the clip keeps and releases them. */
void SWFMovieClip_nextFrame(SWFMovieClip clip);

/* -- exports, imports and fonts of a movie -------------------------------- */

/* Exports a movie clip (SWF_DEFINESPRITE, also a clip placeholder), font
 * character (SWF_DEFINEFONT2) or sound (SWF_DEFINESOUND, which a script then
 * plays through Sound.attachSound) under a copy of name; any other block,
 * and null, is ignored.  The exports are written when the file is produced,
 * defining an exported character or sound the movie does not hold yet (a
 * sound defined so is owned as by SWFMovie_startSound); in a version-6
 * movie a name that is not UTF-8 is reported through SWF_warn and written
 * as given.  A character or sound made after the ids ran out (id 0) is
 * reported through SWF_error and not exported. */
void SWFMovie_addExport(SWFMovie movie, SWFBlock block, const char *name);
/* Defines every exported character (after its dependencies) and sound not
 * yet defined, then appends one ExportAssets tag for the pending exports
 * and forgets them.  Does nothing without pending exports.  A character this
 * movie cannot define (a font character that another movie made) is left
 * out of the tag: "SWFMovie_addExport: the character with id N belongs to
 * another movie and is not defined in this one; its export "name" is left
 * out" (SWF_warn). */
void SWFMovie_writeExports(SWFMovie movie);

/* Imports.  A placeholder stands in a movie for an asset that another SWF
 * file exports by name: it has the next character id and is placed or used
 * like what it stands for, but writes no tag of its own; the movie's
 * ImportAssets tag for that file defines its id.  A tag is written where the
 * first placeholder that needs it is added to the movie (itself, or in a
 * clip, button or text field), before it, and lists every asset registered
 * with it up to the writing of the file; a tag that no placed character
 * needs is not written.  File and asset names are written as given (the
 * file name is a URL, which the player resolves like the movie's other
 * URLs); written into a version-6 movie, one that is not UTF-8 is reported
 * through SWF_warn.
 *
 * The ImportAssets tags and the font placeholders belong to the movie that
 * made them and are destroyed with it; a clip placeholder is the caller's,
 * like any character.  A placeholder depends on the tag of the movie that
 * made it: that movie must outlive every use of the placeholder.  Shown in
 * another movie (directly or in a clip), a placeholder is imported there
 * too: that movie registers the same file, name and id with an ImportAssets
 * tag of its own.
 *
 * Writing a movie fixes its tags: an asset registered with the movie
 * afterwards goes into a new tag for the same file, which the next file
 * holds as well as the first. */

/* Registers (filename, name, id) with the movie's ImportAssets tag for
 * filename (compared byte for byte), creating the tag when the movie has
 * none for the file that can still take items (none, or the last one was
 * written already or holds 65535 items), and returns the tag.  The tag is
 * not put among the movie's tags here.  A null name or file name counts as
 * the empty one. */
SWFImportBlock SWFMovie_addImport(SWFMovie movie, const char *filename, const char *name, int id);
/* A placeholder (code SWF_DEFINESPRITE, the next character id) for the clip
 * that filename exports under name, registered with SWFMovie_addImport.  The
 * caller destroys it (destroySWFBlock) after the movies that use it; the
 * SWFMovieClip_* and SWFSprite_* operations refuse it. */
SWFCharacter SWFMovie_importCharacter(SWFMovie movie, const char *filename, const char *name);
/* A font placeholder (newSWFDummyFontCharacter) for the font that filename
 * exports under name, registered with SWFMovie_addImport; text fields take
 * it as their font.  The movie owns it. */
SWFFontCharacter SWFMovie_importFont(SWFMovie movie, const char *filename, const char *name);

/* The ImportAssets tag: a copy of filename (null counts as ""), no items.
 * Its movie makes it through SWFMovie_addImport. */
SWFImportBlock newSWFImportBlock(const char *filename);
/* Completion hook: the body length, strlen(filename) + 3 plus strlen(name) +
 * 3 per item. */
int completeSWFImportBlock(SWFBlock block);
/* Writes the body: the file name and a 0, UI16 item count, then per item
 * UI16 id and the name and a 0. */
void writeSWFImportBlockToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
/* Frees the file name, the items and the tag. */
void destroySWFImportBlock(SWFImportBlock block);
/* Completion hook of the placeholders: turns the block into
 * SWF_UNUSEDBLOCK and returns -2, so that it counts 0 bytes and writes
 * nothing. */
int completeSWFImportCharacter(SWFBlock block);

/* -- shapes: SWFShape_* --------------------------------------------------- */

/* A shape is the DefineShape3 character.  While open it records, in twips
 * and in drawing order, pen moves with style selections, straight edges and
 * quadratic curves, and keeps its fill and line style tables, the pen and the
 * bounds (grown by half the current line width).  Completion by the movie or
 * clip that holds it ends it: the records are encoded and the header (id,
 * bounds, style arrays) put in front.  From then on every drawing, style
 * and fill operation (and every transform through a fill handle of the
 * shape) warns through SWF_warn and changes nothing.  The drawing operations
 * refuse, through SWF_error, values that are not finite and pens beyond the
 * int range of twips, and draw nothing then.  The shape owns its styles and
 * their matrices; the
 * gradients and bitmaps they show stay the host's.
 *
 * Edge deltas must lie within -65535..65535 twips.  A longer straight edge is
 * reported ("failed assertion"); if the error handler returns, it is drawn as
 * several consecutive edges along the same line that add up to it.  A curve
 * with a larger delta is reported ("Curve parameters too large"); if the
 * handler returns, it is cut in halves until every piece fits.  Either way
 * the pen ends where the caller asked and the shape stays valid. */

/* New shape with the next character id, bounds (0, 0, 0, 0), no styles. */
SWFShape newSWFShape(void);
/* Releases the styles, the records, the output and the shape. */
void destroySWFShape(SWFShape shape);
/* A rectangle from (0, 0) to 20 twips per pixel of the bitmap, filled on the
 * inside with the bitmap tiled at its default scale, without a line.  The
 * bitmap becomes a dependency of the shape.  Sides longer than one edge can
 * be are drawn as several edges. */
SWFShape newSWFShapeFromBitmap(SWFBitmap bitmap);
/* Encodes the records and builds the header; does nothing the second time.
 * This is the shape's completion, as when the movie completes it: later
 * changes warn and are ignored.  On one of a morph's shapes it only closes
 * the shape for drawing; the morph encodes both when it is completed. */
void SWFShape_end(SWFShape shape);
/* The shape's output: after ending, the whole tag body. */
SWFOutput SWFShape_getOutput(SWFShape shape);
void SWFShape_getFills(SWFShape shape, SWFFillStyle **fills, int *nFills);
void SWFShape_getLines(SWFShape shape, SWFLineStyle **lines, int *nLines);
/* Marks the end shape of a morph: line and fill selections are kept in the
 * tables but record nothing. */
void SWFShape_setMorphFlag(SWFShape shape);
/* Puts id, bounds and style arrays in front of the output (done by ending). */
void SWFShape_addStyleHeader(SWFShape shape);
int SWFShape_getScaledPenX(SWFShape shape);
int SWFShape_getScaledPenY(SWFShape shape);

/* Drawing in twips.  A move that is the shape's first record sets the bounds
 * to that point.  Edges of (0, 0) and curves of four zeros add nothing. */
void SWFShape_moveScaledPenTo(SWFShape shape, int x, int y);
void SWFShape_moveScaledPen(SWFShape shape, int x, int y);
void SWFShape_drawScaledLine(SWFShape shape, int dx, int dy);
void SWFShape_drawScaledLineTo(SWFShape shape, int x, int y);
/* Control point relative to the pen, anchor relative to the control point. */
void SWFShape_drawScaledCurve(SWFShape shape, int controldx, int controldy,
                              int anchordx, int anchordy);
void SWFShape_drawScaledCurveTo(SWFShape shape, int controlx, int controly,
                                int anchorx, int anchory);

/* Selects the line style of that width (twips, 16 bits) and colour, adding it
 * to the table the first time.  A width of 0 is a line of width 0.  A shape
 * holds at most 255 line styles: a further one is reported and the selection
 * stays as it was. */
void SWFShape_setLineStyle(SWFShape shape, int width, int r, int g, int b, int a);
/* Add a fill style and return it.  An equal style already in the table (same
 * colour; same gradient or bitmap and kind) is returned instead and the new
 * one released, so both requests share one style and index.  A style offered
 * to an ended shape, or beyond the limit of 255 (reported), gets index 0 and
 * selects no fill; the shape still releases it. */
SWFFillStyle SWFShape_addSolidFillStyle(SWFShape shape, int r, int g, int b, int a);
SWFFillStyle SWFShape_addGradientFillStyle(SWFShape shape, SWFGradient gradient, int flags);
/* The bitmap becomes a dependency of the shape. */
SWFFillStyle SWFShape_addBitmapFillStyle(SWFShape shape, SWFBitmap bitmap, int flags);
/* Selects the fill on the left (right) of the following edges; null selects
 * none.  A style whose index lies beyond this shape's table (one from another
 * shape) is reported as "Invalid fill idx" and the selection is not made. */
void SWFShape_setLeftFillStyle(SWFShape shape, SWFFillStyle fill);
void SWFShape_setRightFillStyle(SWFShape shape, SWFFillStyle fill);

/* Block hooks: completion ends the shape and returns the body length. */
int completeSWFShapeBlock(SWFBlock block);
void writeSWFShapeBlockToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);

/* Drawing in user units: each value becomes floor(v * Tulo_scale + 0.5)
 * twips. */
void SWFShape_movePenTo(SWFShape shape, float x, float y);
void SWFShape_movePen(SWFShape shape, float dx, float dy);
void SWFShape_drawLineTo(SWFShape shape, float x, float y);
void SWFShape_drawLine(SWFShape shape, float dx, float dy);
void SWFShape_drawCurveTo(SWFShape shape, float controlx, float controly,
                          float anchorx, float anchory);
void SWFShape_drawCurve(SWFShape shape, float controldx, float controldy,
                        float anchordx, float anchordy);
float SWFShape_getPenX(SWFShape shape);
float SWFShape_getPenY(SWFShape shape);
void SWFShape_getPen(SWFShape shape, float *penX, float *penY);
/* width in whole user units (16 bits), times Tulo_scale truncated to twips;
 * a product that is not finite or beyond the int range is reported and the
 * selection stays as it was. */
void SWFShape_setLine(SWFShape shape, int width, int r, int g, int b, int a);
/* Fill handles: the caller releases them with destroySWFFill; the styles
 * behind them stay the shape's. */
SWFFill SWFShape_addSolidFill(SWFShape shape, int r, int g, int b, int a);
/* flags 0x10 linear (default), 0x12 radial. */
SWFFill SWFShape_addGradientFill(SWFShape shape, SWFGradient gradient, int flags);
/* flags 0x40 tiled (default), 0x41 clipped.  The handle comes scaled to
 * Tulo_scale, so that one bitmap pixel covers one user unit. */
SWFFill SWFShape_addBitmapFill(SWFShape shape, SWFBitmap bitmap, int flags);
void SWFShape_setLeftFill(SWFShape shape, SWFFill fill);
void SWFShape_setRightFill(SWFShape shape, SWFFill fill);
/* An arc of radius r around the pen, angles in degrees, 0 pointing up and
 * growing clockwise, as quadratic curves of less than 360/7 degrees each.
 * The pen moves to the arc's start first and is left at its end.  A negative
 * sweep only moves the pen. */
void SWFShape_drawArc(SWFShape shape, float r, float startAngle, float endAngle);
/* SWFShape_drawArc(shape, r, 0, 360): starts and ends at the top. */
void SWFShape_drawCircle(SWFShape shape, float r);
/* A rectangle of the character's size with its top-left corner at the pen. */
void SWFShape_drawCharacterBounds(SWFShape shape, SWFCharacter character);
/* Size of a character's bounds in user units. */
float SWFCharacter_getWidth(SWFCharacter character);
float SWFCharacter_getHeight(SWFCharacter character);

/* Cubic Bezier curves from the pen, drawn as quadratic curves within
 * Tulo_cubicThreshold twips; return the number of pieces emitted.  The
 * Scaled form takes absolute twips, drawCubicTo absolute user units,
 * drawCubic user units each relative to the point before.  The cubic is cut
 * at its inflection points first.  In a morph's shapes a cubic is drawn as
 * 8 curves of equal parameter span (more for a curve too large for 8 to stay
 * within the threshold), so that equal calls in the two shapes pair up.  A
 * value that is not finite, or a point beyond the int range of twips, is
 * reported through SWF_error and nothing is drawn (0 is returned), as on a
 * completed shape (a warning). */
int SWFShape_drawScaledCubicTo(SWFShape shape, int bx, int by, int cx, int cy, int dx, int dy);
int SWFShape_drawCubicTo(SWFShape shape, float bx, float by, float cx, float cy,
                         float dx, float dy);
int SWFShape_drawCubic(SWFShape shape, float bx, float by, float cx, float cy,
                       float dx, float dy);

/* Glyph outlines.  The outline of the font's glyph for character code c
 * (low 16 bits) is drawn with the glyph's origin at the pen, each glyph
 * point (x, y) at the pen plus (x * size / 1024, y * size / 1024) twips,
 * truncated toward zero: size twips per 1024 font units, the font's nominal
 * height.  It adds moves, lines and curves with the fill and line styles the
 * shape has selected; the glyph's own selections only have to be the ones
 * font files hold (fill index width 1 and fill 1 set, line width 0; 1 is
 * accepted), otherwise "SWFShape_drawGlyph: bad file format (was expecting
 * ...)" or "SWFFont_getShape: bad file format (was expecting ...)" is
 * reported through SWF_error and the outline drawn as read.  Afterwards the
 * pen is back where it was.  An empty glyph draws nothing.
 *
 * Nothing is drawn, and the shape stays as it was, for a code the font has
 * no glyph for (warned: "<operation>: the font has no glyph for code N;
 * nothing is drawn"), for an outline whose bytes end before its end record
 * ("<operation>: the outline of the glyph for code N ends without an end
 * record; nothing is drawn") and for a glyph whose points would leave the
 * range of twips at that size ("<operation>: a value is beyond the twip
 * range; the call is ignored", SWF_error).  The outline is
 * never read beyond the glyph's bytes.  Like every drawing operation, these
 * leave a completed shape alone (with a warning). */
/* SWFShape_drawScaledGlyph(shape, font, c, 1024). */
void SWFShape_drawGlyph(SWFShape shape, SWFFont font, int c);
/* size in user units times Tulo_scale, truncated toward zero; size 0 means
 * 1024 twips, as drawGlyph.  A product that is not finite, or beyond the
 * int range, is reported (as for the points) and nothing is drawn. */
void SWFShape_drawSizedGlyph(SWFShape shape, SWFFont font, int c, int size);
/* size twips per 1024 font units; negative sizes mirror the glyph. */
void SWFShape_drawScaledGlyph(SWFShape shape, SWFFont font, int c, int size);

/* -- fill styles, line styles, gradients, fills --------------------------- */

/* Fill kinds: the SWF fill style type byte. */
#define FILLSTYLE_SOLID           0x00
#define FILLSTYLE_LINEAR_GRADIENT 0x10
#define FILLSTYLE_RADIAL_GRADIENT 0x12
#define FILLSTYLE_TILED_BITMAP    0x40
#define FILLSTYLE_CLIPPED_BITMAP  0x41

/* Fill styles belong to the shape they are added to.  A gradient or bitmap
 * is referenced, not owned, and must outlive the writing of the shape. */
SWFFillStyle newSWFSolidFillStyle(int r, int g, int b, int a);
/* Radial when the low byte of flags is 0x12, linear otherwise; identity
 * matrix (gradient space spans -16384..16384 twips). */
SWFFillStyle newSWFGradientFillStyle(SWFGradient gradient, int flags);
/* Clipped when the low byte of flags is 0x41, tiled otherwise; the matrix
 * scales one pixel to 20 twips. */
SWFFillStyle newSWFBitmapFillStyle(SWFBitmap bitmap, int flags);
/* The style's 1-based index in the table of the shape that added it. */
void SWFFill_setIdx(SWFFillStyle fill, int idx);
int SWFFill_getIdx(SWFFillStyle fill);
/* Null for a solid fill. */
SWFMatrix SWFFillStyle_getMatrix(SWFFillStyle fill);
/* Equal kinds and colours, or the same gradient or bitmap object; matrices
 * are not compared. */
int SWFFillStyle_equals(SWFFillStyle fill1, SWFFillStyle fill2);
/* FILLSTYLEARRAY; colours carry alpha only for SWF_DEFINESHAPE3. */
void SWFOutput_writeFillStyles(SWFOutput out, SWFFillStyle *fills, int nFills,
                               SWFBlocktype shapeType);
/* MORPHFILLSTYLEARRAY: start style i pairs with end style i.  Differing
 * counts, kinds or bitmaps are reported ("failed assertion"); the start
 * style then stands for both ends of the unmatched pair. */
void SWFOutput_writeMorphFillStyles(SWFOutput out, SWFFillStyle *fills1, int nFills1,
                                    SWFFillStyle *fills2, int nFills2);

SWFLineStyle newSWFLineStyle(int width, int r, int g, int b, int a);
byte SWFLineStyle_equals(SWFLineStyle line, int width, int r, int g, int b, int a);
unsigned short SWFLineStyle_getWidth(SWFLineStyle line);
void SWFOutput_writeLineStyles(SWFOutput out, SWFLineStyle *lines, int nLines,
                               SWFBlocktype shapeType);
/* Differing counts are reported; an unmatched start style is its own end. */
void SWFOutput_writeMorphLineStyles(SWFOutput out, SWFLineStyle *lines1, int nLines1,
                                    SWFLineStyle *lines2, int nLines2);

/* A gradient holds up to 8 stops in the order they were added. */
SWFGradient newSWFGradient(void);
/* Fill styles that refer to it must not be written afterwards. */
void destroySWFGradient(SWFGradient gradient);
/* ratio 0.0..1.0 becomes floor(ratio * 255), cut to 8 bits; a ninth stop is
 * ignored.  A ratio that is not finite, or whose floor(ratio * 255) lies
 * beyond the int range, is reported through SWF_error and the stop is not
 * added. */
void SWFGradient_addEntry(SWFGradient gradient, float ratio, int r, int g, int b, int a);
void SWFOutput_writeGradient(SWFOutput out, SWFGradient gradient, SWFBlocktype shapeType);
/* Pairs the stops; the longer gradient's extra stops are dropped. */
void SWFOutput_writeMorphGradient(SWFOutput out, SWFGradient gradient1, SWFGradient gradient2);

/* A fill handle transforms its style's matrix in user units (the position
 * operations of display items).  It starts from the neutral position, not
 * from the matrix's values; the first transform rewrites the whole matrix.
 * Handles that share a style (equal styles are shared) share its matrix: the
 * last transform wins.  Transforms of a solid fill do nothing.  Values are
 * refused as for SWFPosition changes.  The handles the shape operations
 * return (SWFShape_addSolidFill and the like) know their shape: once it is
 * completed (its matrix written into its header), a transform warns and
 * changes nothing. */
SWFFill newSWFFill(SWFFillStyle fillstyle);
SWFFillStyle SWFFill_getFillStyle(SWFFill fill);
/* Releases the handle; the style and its matrix stay with the shape. */
void destroySWFFill(SWFFill fill);
void SWFFill_skewX(SWFFill fill, float x);
void SWFFill_skewXTo(SWFFill fill, float x);
void SWFFill_skewY(SWFFill fill, float y);
void SWFFill_skewYTo(SWFFill fill, float y);
void SWFFill_scaleX(SWFFill fill, float x);
void SWFFill_scaleXTo(SWFFill fill, float x);
void SWFFill_scaleY(SWFFill fill, float y);
void SWFFill_scaleYTo(SWFFill fill, float y);
void SWFFill_scaleXY(SWFFill fill, float x, float y);
void SWFFill_scaleXYTo(SWFFill fill, float x, float y);
void SWFFill_rotate(SWFFill fill, float degrees);
void SWFFill_rotateTo(SWFFill fill, float degrees);
void SWFFill_move(SWFFill fill, float x, float y);
void SWFFill_moveTo(SWFFill fill, float x, float y);
/* Sets the matrix directly (translation in user units); the next transform
 * recomputes it from the handle's position. */
void SWFFill_setMatrix(SWFFill fill, float a, float b, float c, float d, float x, float y);

/* -- morph shapes --------------------------------------------------------- */

/* A morph is the DefineMorphShape character: draw the start form into
 * SWFMorph_getShape1 and the end form into SWFMorph_getShape2.  Fill style i
 * and line style i of the two shapes pair up (same kinds, same bitmaps, same
 * counts); the start shape's records carry the style selections, the end
 * shape's moves and edges correspond one to one (the end shape records no
 * selections).  The morph takes three character ids: its own and one per
 * inner shape.  To keep the edges paired, the inner shapes keep edges of
 * length 0 and draw cubics by a piece count both shapes share (see
 * SWFShape_drawCubic). */
SWFMorph newSWFMorphShape(void);
/* The inner shapes belong to the morph: the host draws into them but never
 * destroys or adds them itself. */
SWFShape SWFMorph_getShape1(SWFMorph morph);
SWFShape SWFMorph_getShape2(SWFMorph morph);
/* Releases the morph, its output and both inner shapes. */
void destroySWFMorph(SWFMorph morph);
/* Completion hook: ends both shapes and builds the body; returns its length.
 * Unpaired styles are reported ("failed assertion").  Shapes with different
 * numbers of edges are reported ("Morph shapes have different edge counts:
 * 2 in the start shape, 1 in the end shape"); the shorter list then gets
 * edges of length 0 at its end, of the kinds they pair with, so the body
 * stays readable.  Drawing into either shape afterwards warns. */
int completeSWFMorphBlock(SWFBlock block);
void writeSWFMorphBlockToStream(SWFBlock block, SWFByteOutputMethod method, void *data);

/* -- bitmaps -------------------------------------------------------------- */

/* A bitmap is a character whose bounds hold the image size in pixels.  It
 * fills shapes through a bitmap fill, or SWFMovie_add wraps it in a
 * rectangle shape that shows it.  Every bitmap kind (DBL, lossless from
 * data, JPEG, JPEG with alpha) is an SWFBitmap. */

/* Looks at the first bytes of input and builds the matching bitmap: JPEG
 * (FF D8), DBL ("DB"), GIF ("GI") or PNG (second and third bytes "PN").
 * JPEG and DBL bitmaps read input again when the movie is written, so the
 * caller keeps input open and untouched until then, and destroys it after
 * the bitmap.  Anything else reports "Unrecognised file type" and returns
 * null; a file that cannot be converted returns null as well. */
SWFBitmap newSWFBitmap_fromInput(SWFInput input);
/* The image size in pixels. */
int SWFBitmap_getWidth(SWFBitmap bitmap);
int SWFBitmap_getHeight(SWFBitmap bitmap);
/* Destroys any kind of bitmap (and the inputs it owns). */
void destroySWFBitmap(SWFBitmap bitmap);

/* The hand-over record from the PNG and GIF converters to
 * newSWFDBLBitmapData_fromData: a DefineBitsLossless(2) body. */
struct dbl_data {
  int length;             /* bytes in data */
  byte hasalpha;          /* non-zero: DefineBitsLossless2 */
  byte format;            /* 3 colour-mapped 8-bit, 5 direct 32-bit ARGB */
  byte format2;           /* format 3: colour table entries - 1 */
  unsigned short width;   /* pixels */
  unsigned short height;
  byte *data;             /* zlib-compressed colour table and rows */
};
typedef struct dbl_data *dblData;

/* Reads a DBL header (the library's own lossless container: "DB", 'L' or
 * 'l' for a 2- or 4-byte length, type 1 or 2, the big-endian payload length,
 * then a DefineBitsLossless(2) body without the id).  The payload is copied
 * from input when the bitmap is written, once; input stays the caller's.
 * Reports "File is not a DBL file!", "Unexpected DBL type byte!" or "DBL
 * payload is shorter than its length field!" and returns null for a file
 * that cannot become a valid tag. */
SWFDBLBitmap newSWFDBLBitmap_fromInput(SWFInput input);
/* As above over a file input of f that the bitmap owns (f stays open). */
SWFDBLBitmap newSWFDBLBitmap(FILE *f);
/* A lossless bitmap of a filled dbl_data record; takes ownership of
 * data->data, not of the record. */
SWFDBLBitmapData newSWFDBLBitmapData_fromData(dblData data);

/* JPEG bitmaps (DefineBitsJPEG2).  The file is scanned once for its size;
 * when the movie is written it is read again and streamed without its
 * application and comment segments.  Errors ("Initial Jpeg marker not
 * found!", "Jpeg SOI not found!", "Jpeg marker not found where expected!",
 * "Unexpected end of Jpeg file (EOI found)!", "Unexpected end of Jpeg file
 * (EOF found)!") return null; a progressive frame reports "Only baseline
 * (frame 0) jpegs are supported!" and is kept.  input stays the caller's. */
SWFJpegBitmap newSWFJpegBitmap_fromInput(SWFInput input);
/* As above over a file input of f that the bitmap owns (f stays open). */
SWFJpegBitmap newSWFJpegBitmap(FILE *f);
/* A JPEG with an alpha plane (DefineBitsJPEG3).  alpha must hold the
 * zlib-compressed alpha plane, one byte per pixel; it is copied unchanged.
 * Both inputs stay the caller's and must stay open until the movie is
 * written. */
SWFJpegWithAlpha newSWFJpegWithAlpha_fromInput(SWFInput input, SWFInput alpha);
SWFJpegWithAlpha newSWFJpegWithAlpha(FILE *f, FILE *alpha);
void destroySWFJpegBitmap(SWFJpegBitmap bitmap);
void destroySWFJpegBitmap_andInputs(SWFJpegBitmap bitmap);
void destroySWFJpegAlpha_andInputs(SWFJpegWithAlpha bitmap);

/* PNG and GIF images are decoded whole, converted to a lossless bitmap
 * (colour-mapped for palette and grey images and for every GIF, 32-bit
 * premultiplied ARGB otherwise) and compressed; the input or file is not
 * needed afterwards.  Null when the image cannot be read, is larger than
 * 65535 pixels in either direction, or has more than 16777216 pixels (4096
 * x 4096): a PNG, a GIF's screen or any of its images, refused before they
 * are decoded ("PNG image of WxH pixels is too large for a bitmap", "GIF
 * screen of WxH pixels cannot become a bitmap", "GIF image of WxH pixels is
 * too large for a bitmap").  Every failure is reported through
 * SWF_error, like those of JPEG and DBL files: a file that cannot be opened
 * ("Couldn't open PNG file NAME: REASON", the same for GIF), a PNG with a
 * wrong signature ("File is not a PNG file!"), the decoders' own errors
 * ("PNG error: ...", "GIF error: ..."), an image too large for a bitmap.
 * libpng's warnings go to SWF_warn ("PNG warning: ..."). */
SWFDBLBitmapData newSWFDBLBitmapData_fromPngFile(const char *fileName);
SWFDBLBitmapData newSWFDBLBitmap_fromPngInput(SWFInput input);
SWFDBLBitmapData newSWFDBLBitmapData_fromGifFile(const char *fileName);
SWFDBLBitmapData newSWFDBLBitmap_fromGifInput(SWFInput input);

/* -- fonts and text ------------------------------------------------------- */

/* A font (SWFFont) is a font definition file in memory: the glyph outlines,
 * the character code of each glyph and, when the file has its layout
 * section, ascent, descent, leading, per-glyph advances and bounds and
 * kerning pairs.  Everything is in font units, 1024 to the font's nominal
 * height.  A font writes no tag of its own; a movie embeds the glyphs its
 * texts use.  A font is read-only once loaded and must outlive every movie
 * that uses it.  tulo-font makes font definition files from TrueType and
 * OpenType fonts.
 *
 * Glyph indices are passed as ints of which only the low 16 bits count;
 * character codes are 16-bit too. */

/* An empty font: the empty name, flags 0, no glyphs, no tables, metrics 0.
 * Every code lookup answers -1. */
SWFFont newSWFFont(void);
/* Reads one font definition file from the file's current position; the file
 * stays open and the caller closes it.  Null for a null file.  A file that
 * is cut short or inconsistent (an offset table that does not start at its
 * own size or whose offsets do not increase, more than 256 glyphs with 8-bit
 * codes) is reported through SWF_error ("loadSWFFont: ...", naming the table
 * or the fault) and gives null; nothing is read beyond the font's tables and
 * nothing is allocated from a count the input does not back. */
SWFFont loadSWFFontFromFile(FILE *file);
/* The same from an input; the four leading bytes are passed over with a
 * relative seek.  The input stays the caller's; the font needs it no longer. */
SWFFont loadSWFFontFromInput(SWFInput input);
/* Frees the font and all its tables.  Null is ignored.  destroySWFBlock on
 * the font does the same. */
void destroySWFFont(SWFFont font);
/* The name read from the file (never null). */
const char *SWFFont_getName(SWFFont font);
/* The font's flag bits, in the layout of the DefineFont2 flag byte: 0x80 has
 * layout, 0x40 Shift-JIS, 0x20 small text, 0x10 ANSI, 0x04 16-bit codes,
 * 0x02 italic, 0x01 bold (0x08, wide offsets, is never set). */
byte SWFFont_getFlags(SWFFont font);

/* The glyph index for character code c (low 16 bits), or -1.  A code below
 * 256 of an 8-bit-code font, or a code whose block of 256 holds any glyph in
 * a 16-bit-code font, maps to glyph 0 when no glyph carries it; any other
 * code gives -1.  When two glyphs carry the same code, the later one wins. */
int SWFFont_findGlyphCode(SWFFont font, int c);
/* The first byte of the outline of the glyph for code c, or null when
 * SWFFont_findGlyphCode gives -1.  The outline ends where the next glyph's
 * begins (glyphOffset[g + 1] in blocks/font.h). */
byte *SWFFont_findGlyph(SWFFont font, int c);
/* The glyph's bounds in the font (not a copy).  An index not below the glyph
 * count reports "SWFFont_getGlyphBounds: glyphcode >= nGlyphs" and gives an
 * empty rectangle shared by all fonts, which the caller must not change. */
SWFRect SWFFont_getGlyphBounds(SWFFont font, int glyphcode);
/* The glyph's advance; 0 for a font without advances.  An index not below
 * the glyph count reports "SWFFont_getCharacterAdvance: glyphcode >=
 * nGlyphs" and gives 0. */
int SWFFont_getCharacterAdvance(SWFFont font, int glyphcode);
/* The adjustment between the glyphs code1 (left) and code2 (right), both
 * glyph indices: the last matching pair in file order, 0 when none matches
 * or the font has no pairs.  With pairs, an index not below the glyph count
 * reports "SWFFont_getCharacterKern: glyphcode >= nGlyphs" and gives 0. */
int SWFFont_getCharacterKern(SWFFont font, int code1, int code2);
/* Width in font units of len 16-bit codes: the advance of each code's glyph
 * plus the kerning between it and the next code's glyph; a code without a
 * glyph adds nothing and has no kerning on either side.  0 for len <= 0. */
int SWFFont_getScaledWideStringWidth(SWFFont font, const unsigned short *string, int len);
/* The same for a NUL-terminated string, each byte a code 0..255. */
int SWFFont_getScaledStringWidth(SWFFont font, const char *string);
/* The same for a UTF-8 string, decoded with UTF8ExpandString. */
int SWFFont_getScaledUTF8StringWidth(SWFFont font, const char *string);
/* The font's metrics in font units; descent counts downwards from the
 * baseline (positive).  0 without the layout section. */
short SWFFont_getScaledAscent(SWFFont font);
short SWFFont_getScaledDescent(SWFFont font);
short SWFFont_getScaledLeading(SWFFont font);
/* The outline of the glyph for code c as text, one line per record, in
 * absolute font units: "moveto X,Y", "lineto X,Y", "curveto CX,CY AX,AY",
 * each ending in a newline; the empty text for an empty glyph.  The caller
 * frees the result.  An outline the readers do not expect is reported
 * through SWF_error ("SWFFont_getShape: bad file format (was expecting ...)")
 * and read on.  A code without a glyph warns ("SWFFont_getShape: the font
 * has no glyph for code N") and gives the empty text.  The dump never reads
 * past the glyph's bytes: an outline that ends before its end record is
 * reported ("SWFFont_getShape: the outline of the glyph for code N ends
 * without an end record") and gives the records that were whole. */
char *SWFFont_getShape(SWFFont font, int c);

/* The metrics and widths above divided by Tulo_scale: user units for text
 * whose height is 1024 twips. */
float SWFFont_getStringWidth(SWFFont font, const unsigned char *string);
float SWFFont_getUTF8StringWidth(SWFFont font, const unsigned char *string);
float SWFFont_getWideStringWidth(SWFFont font, const unsigned short *string, int len);
float SWFFont_getAscent(SWFFont font);
float SWFFont_getDescent(SWFFont font);
float SWFFont_getLeading(SWFFont font);

/* The process-wide list of named fonts, in load order.  The list owns its
 * names and fonts. */
struct Tulo_fontListStruct {
  char *name;
  SWFFont font;
};
extern struct Tulo_fontListStruct *Tulo_fontList;
extern int Tulo_numFonts;
/* Loads the font definition file at path and appends it to the list under a
 * copy of name (names need not be unique); returns the font, which the list
 * owns.  Null, with the list unchanged, when the file cannot be opened or
 * its font cannot be loaded. */
SWFFont Tulo_loadFont(const char *path, const char *name);
/* The font of the first entry whose name equals name byte for byte; null if
 * none. */
SWFFont Tulo_getFont(const char *name);
/* Destroys every listed font and frees the names and the list, which is
 * empty afterwards.  Tulo_cleanup calls it. */
void Tulo_cleanupFonts(void);

/* UTF-8 into 16-bit codes.  Sequences of one to three bytes decode; their
 * continuation bytes are not checked and overlong forms are accepted.  The
 * NUL, a four-byte lead (a character above U+FFFF), a stray continuation
 * byte and a sequence cut by the end of the string all end the text.
 *
 * UTF8GetChar decodes the character at *strptr and advances *strptr past it;
 * at the end of the text it returns 0xFFFF and leaves *strptr alone.
 * U+FFFF itself decodes to 0xFFFF as well, and so ends an expansion. */
unsigned short UTF8GetChar(const char **strptr);
/* Decodes string up to the end of its text into a new array of codes stored
 * in *outstr (null when there are none), which the caller frees; returns the
 * number of codes. */
int UTF8ExpandString(const char *string, unsigned short **outstr);
/* The number of characters before the end of the text, counting U+FFFF as a
 * character. */
int UTF8Length(const char *string);

/* -- font characters: SWFFontCharacter_* --------------------------------- */

/* A font character is the DefineFont2 tag through which one movie embeds a
 * font: it carries only the glyphs that the movie's texts use (and text
 * fields embed).  A movie makes one per font the first time a text with that
 * font is added to it (SWFMovie_addFont) and destroys it with itself.
 *
 * Its table holds the distinct character codes used, ascending; a code's
 * position in the table is the glyph index the tag gives it, and the index
 * texts write.  Registered text records add their codes when it completes.
 * Completion keeps the codes the font has a glyph for and drops the others
 * (SWFFont_findGlyphCode gives -1: a code of 256 or more in an 8-bit-code
 * font, a code whose block of 256 holds no glyph in a 16-bit-code font),
 * which is reported once per font character through SWF_warn
 * ("completeSWFFontCharacter: the font "NAME" has no glyph for code C; it is
 * left out of the text", or "... code C and N more codes; they are left
 * out of the text"): the texts leave those codes
 * out too, with no advance and no kerning, as the string widths do.  The
 * tag is then built: flags, name, glyph count, the offset table (32-bit
 * entries, with flag 0x08, when the body without the layout section would
 * exceed 65500 bytes), the glyphs' outlines, their codes and, for a font
 * with layout, ascent, descent, leading, advances, bounds and a kerning
 * count of 0 (static text carries kerning in its advances).
 *
 * Completion freezes it: from then on the operations that add codes or
 * records warn ("<operation>: the block was already written; the change is
 * ignored") and change nothing. */

/* New font character for font (not owned): the next character id, the
 * font's flags without 0x08, an empty table.  Null font: reported
 * ("newSWFFontCharacter: no font"), result null. */
SWFFontCharacter newSWFFontCharacter(SWFFont font);
/* The placeholder for a font imported from another movie, made by
 * SWFMovie_importFont: tag code SWF_DEFINEFONT, the next id, flags 0x80, one
 * glyph, no font and no table; its completion hook is
 * completeSWFImportCharacter, so it writes nothing (its import tag defines
 * the id).  The operations that add codes refuse it ("<operation>: an
 * imported font has no glyphs to embed", SWF_error). */
SWFFontCharacter newSWFDummyFontCharacter(void);
/* Frees the registrations (not the records), the table, the tag body and
 * the font character; the font stays.  Null is ignored. */
void destroySWFFontCharacter(SWFFontCharacter fc);
SWFFont SWFFontCharacter_getFont(SWFFontCharacter fc);
/* The number of entries in the table (1 for a placeholder). */
int SWFFontCharacter_getNGlyphs(SWFFontCharacter fc);
/* Entry c (low 16 bits) of the table: the code before completion, the
 * font's glyph index after; 0 for a position the table does not have. */
unsigned short SWFFontCharacter_getGlyphCode(SWFFontCharacter fc, int c);
/* Registers a text record, whose codes the table takes when the font
 * character completes (if the record still has this font then). */
void SWFFontCharacter_addTextToList(SWFFontCharacter fc, SWFTextRecord text);
/* Adds code c (low 16 bits) to the table unless it is there. */
void SWFFontCharacter_addCharToTable(SWFFontCharacter fc, int c);
/* Adds each byte of the string as a code 0..255. */
void SWFFontCharacter_addChars(SWFFontCharacter fc, const char *string);
/* Adds the codes of a UTF-8 string (UTF8ExpandString). */
void SWFFontCharacter_addUTF8Chars(SWFFontCharacter fc, const char *string);
/* Adds len 16-bit codes. */
void SWFFontCharacter_addWideChars(SWFFontCharacter fc, const unsigned short *string, int len);
/* Accepts a code range and does nothing. */
void SWFFontCharacter_exportCharacterRange(SWFFontCharacter fc, int start, int end);
/* Completion hook: collects the codes, drops those without a glyph, builds
 * the tag body; returns its length. */
int completeSWFFontCharacter(SWFBlock block);
/* Write hook: the DefineFont2 body built at completion. */
void writeSWFFontCharacterToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);

/* -- static text: SWFText_*, SWFTextRecord_* ------------------------------- */

/* Static text is a character that shows fixed strings in embedded fonts:
 * DefineText, or DefineText2 (newSWFText2) whose colours carry alpha.  A
 * text is a chain of records, each a run of character codes with a font,
 * height, colour, spacing and optional position; the setters and string
 * additions act on the last record.  A setter that finds the last record
 * holding a string starts a new record, which inherits the font, height,
 * colour and spacing (the file carries them over, so a record writes only
 * what was set on it).  The first record has height 240 twips and the
 * colour opaque black (0, 0, 0, 255); the first record written always
 * names its colour, since players draw text without one transparent.  A
 * record whose font character is not the one in effect names its font.
 * Heights, positions and spacing in twips (Scaled) or user units; spacing
 * is added to every glyph's advance in font units.
 *
 * A text may be added to several movies and clips.  Each movie writes its
 * own copy of the text's tag (same id), laid out with that movie's font
 * characters; the font characters a text needs are defined before it,
 * whether it is placed in the movie, shown by a clip, or given records
 * after it was added.  The text keeps its records, with their character
 * codes, until it is destroyed.  Its layout (done when the first movie that
 * shows it is written, or by completeSWFBlock) computes each glyph's
 * advance (the font's advance plus spacing, the kerning with the next glyph
 * and the caller's extra advance, scaled by height / 1024 and truncated
 * toward zero), the field widths and the bounds, which always contain
 * (0, 0).  Codes the font has no glyph for are left out (see font
 * characters).  A record without codes writes nothing; its style changes
 * go with the next record written.
 *
 * Completion freezes a text: the first movie written that shows it (or
 * completeSWFBlock) fixes its records, and from then on every operation
 * that changes it warns ("<operation>: the block was already written; the
 * change is ignored") and changes nothing (an advance array handed to a
 * refused string addition is freed).
 *
 * Failures:
 *   - "cannot use browser font for SWFText" (SWF_error): SWFText_setFont
 *     with a browser font; the record keeps its font and takes no string.
 *   - "font must be set before calling addString" (SWF_error): a string
 *     added while the last record has no font, or there is no record; the
 *     string is ignored.
 *   - "Found text record >= 256 characters!" (SWF_error, at layout): a record
 *     of more than 255 glyphs.  When the handler returns, the record is
 *     written as consecutive records of at most 255 glyphs each, the later
 *     ones without style fields, so that the text shows the same.
 *   - "Couldn't find font" (SWF_error, at layout): a record with codes but
 *     no font character (a text completed outside a movie without
 *     SWFTextRecord_setFontCharacter, or bound to an imported font); the
 *     record is left out, and its style changes go with the next one.
 *   - A height outside 0..65535 twips and an x or y outside -32768..32767
 *     twips do not fit their fields: reported through SWF_warn
 *     ("<operation>: height H is outside 0 to 65535; P is used") and
 *     pinned.  A glyph advance beyond 2^30 - 1 twips is pinned likewise.
 *   - NaN or infinite user-unit values (SWFText_setHeight, _setSpacing,
 *     _moveTo) are reported ("<operation>: a value is not a finite number;
 *     the call is ignored") and change nothing. */

/* New text (DefineText): the next character id, bounds (0, 0, 0, 0), no
 * records. */
SWFText newSWFText(void);
/* The same with DefineText2: coloured records write alpha too. */
SWFText newSWFText2(void);
/* Frees the records, the tag body and the text.  Null is ignored. */
void destroySWFText(SWFText text);
/* Appends a record (inheriting as above) and makes it the current one;
 * null once the text is frozen. */
SWFTextRecord SWFText_addTextRecord(SWFText text);
/* Frees a record's codes, extra advances and the record; for a record that
 * is no text's any more. */
void destroySWFTextRecord(SWFTextRecord record);
/* The chain of records, first to last. */
SWFTextRecord SWFText_getInitialRecord(SWFText text);
SWFTextRecord SWFTextRecord_getNextRecord(SWFTextRecord record);
/* Stores the record's codes (the record's own array, or null) in *outStr
 * and returns their number. */
int SWFTextRecord_getString(SWFTextRecord record, unsigned short **outStr);
/* The record's font unless the host bound it to a font character
 * (SWFTextRecord_setFontCharacter) or gave a browser font; else null. */
SWFFont SWFTextRecord_getUnresolvedFont(SWFTextRecord record);
/* Binds the record to fc in every movie that writes the text (the host then
 * makes sure fc is defined there: SWFMovie_addFont of that movie), takes
 * fc's font as the record's, and registers the record with fc. */
void SWFTextRecord_setFontCharacter(SWFTextRecord record, SWFFontCharacter fc);

/* Sets the font of the current record (a new one if it holds a string):
 * an SWFFont, or a font character, whose font is taken.  A browser font is
 * refused (see above); anything else that is not a font is reported
 * ("SWFText_setFont: the argument is not a font (an imported font has no
 * glyphs for static text)") and changes nothing. */
void SWFText_setFont(SWFText text, void *font);
/* Height in twips (0..65535).  Starts a new record only when the current
 * one holds a string and has another height. */
void SWFText_setScaledHeight(SWFText text, int height);
/* Extra advance per glyph in font units; not written itself. */
void SWFText_setScaledSpacing(SWFText text, int spacing);
/* Colour: the low 8 bits of each value; alpha is written by DefineText2. */
void SWFText_setColor(SWFText text, int r, int g, int b, int a);
/* Moves the pen to (x, y) twips for the next string.  A coordinate of 0 is
 * not written: on that axis the text goes on from where the last glyph
 * left it. */
void SWFText_scaledMoveTo(SWFText text, int x, int y);
/* Adds len 16-bit codes (copied) as the next string.  advance, when not
 * null, is a malloc'd array of at least len ints that the text takes over:
 * extra advances per glyph in font units.  An empty string adds nothing. */
void SWFText_addWideString(SWFText text, const unsigned short *widestring, int len, int *advance);
/* The same for a UTF-8 string (UTF8ExpandString). */
void SWFText_addUTF8String(SWFText text, const char *string, int *advance);
/* The same for a NUL-terminated string, each byte a code 0..255. */
void SWFText_addString(SWFText text, const char *string, int *advance);

/* Widths and metrics with the current record's font and height, in twips
 * (Scaled) or user units: the font's value times the height / 1024,
 * truncated toward zero.  0 without a current record or font. */
int SWFText_getScaledStringWidth(SWFText text, const char *string);
int SWFText_getScaledUTF8StringWidth(SWFText text, const char *string);
/* The 16-bit codes before the first 0. */
int SWFText_getScaledWideStringWidth(SWFText text, const unsigned short *string);
short SWFText_getScaledAscent(SWFText text);
short SWFText_getScaledDescent(SWFText text);
short SWFText_getScaledLeading(SWFText text);
float SWFText_getStringWidth(SWFText text, const unsigned char *string);
float SWFText_getUTF8StringWidth(SWFText text, const unsigned char *string);
float SWFText_getWideStringWidth(SWFText text, const unsigned short *string);
float SWFText_getAscent(SWFText text);
float SWFText_getDescent(SWFText text);
float SWFText_getLeading(SWFText text);
/* User-unit forms of the setters: floor(v * Tulo_scale + 0.5). */
void SWFText_setHeight(SWFText text, float height);
void SWFText_setSpacing(SWFText text, float spacing);
void SWFText_moveTo(SWFText text, float x, float y);

/* Lays the text out and encodes its tag body (once; the completion step). */
void SWFText_resolveCodes(SWFText text);
/* Completion hook: SWFText_resolveCodes; returns the body length. */
int completeSWFText(SWFBlock block);
/* Write hook: the body (id, bounds, matrix, field widths, records). */
void writeSWFTextToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);

/* -- text fields and browser fonts: SWFTextField_*, SWFBrowserFont_* ------ */

/* A text field is the DefineEditText character: a box of text that the
 * player lays out itself, with an initial text, an optional variable name
 * (a script that sets the variable changes the text, and editing the field
 * sets the variable), and one font:
 *   - a font (SWFFont) loaded from a font definition file: each movie that
 *     shows the field embeds it through its own font character, defined
 *     before the field; the field asks it to embed the outlines of the
 *     characters given to SWFTextField_addChars and _addUTF8Chars (and, once
 *     one is given, of every string added), so that the player draws them
 *     from the file (UseOutlines);
 *   - a browser font (newSWFBrowserFont), a device font the player finds by
 *     name: no outlines;
 *   - a font imported from another file (SWFMovie_importFont).
 * A field may be shown in several movies and clips.  Each movie writes its
 * own copy of the field's tag (same id) naming its own font character; the
 * font character, browser font or import tag stands before the field,
 * whether it is placed in the movie, shown by a clip, or given its font or
 * characters after it was added.  Embedded characters go to a movie's font
 * character until that movie is written.
 *
 * Flags (SWFTEXTFIELD_*): new fields have HASLAYOUT, NOSELECT, MULTILINE,
 * READONLY, HASTEXTCOLOR and HASFONT.  The tag is written with HASTEXT set
 * exactly when the initial text is not empty, HASFONT exactly when the field
 * has a font, and USEOUTLINES only with a font that gives outlines (a font
 * with layout whose font character holds glyphs, or an imported font);
 * HASMAXLENGTH comes from SWFTextField_setLength.
 *
 * Bounds: the text area with the padding around it, from (-padding,
 * -padding) to (width + padding, height + padding), where a width of 0
 * stands for the number of bytes of the initial text times the font height,
 * and a height of 0 for lines * font height + (lines - 1) * line spacing,
 * lines being 1 plus the newline bytes of the text.
 *
 * Strings are written as given.  Version-6 players read the variable name
 * and the initial text as UTF-8: written into a version-6 movie, one that is
 * not is reported through SWF_warn ("<operation>: the variable name "..."
 * is not UTF-8, which version-6 players expect; it is written as given",
 * the same for the initial text).  Older players read them as single bytes
 * (Windows-1252): an initial text that came through SWFTextField_addUTF8String
 * with characters beyond ASCII is reported when written into a movie below
 * version 6 ("SWFTextField_addUTF8String: the initial text is UTF-8, which
 * players before version 6 read as single bytes; it is written as given").
 *
 * Completion freezes a field: the first movie written that shows it (or
 * completeSWFBlock) fixes its tag, and from then on every operation that
 * changes it warns ("<operation>: the block was already written; the change
 * is ignored") and changes nothing.
 *
 * Failures:
 *   - "no font given for textfield\n" (SWF_error, at completion): a field
 *     without a font.  When the handler returns, the tag is written without
 *     HASFONT (no font id and height: the player's default font).
 *   - "completeSWFTextField: the field's font was not resolved by a movie; it
 *     is written without a font" (SWF_error): a field with a font completed
 *     outside any movie; written as above.
 *   - "SWFTextField_setFont: the argument is not a font, a browser font or an
 *     imported font; the font is left unchanged" (SWF_error).
 *   - A value that does not fit its field is reported through SWF_warn
 *     ("<operation>: font height H is outside 0 to 65535; P is used") and
 *     pinned: font height, length, margins and indentation 0..65535 twips,
 *     line spacing -32768..32767, width, height and padding 0 or more.  An
 *     alignment other than 0..3 is reported and ignored.
 *   - NaN, infinite or out-of-range user-unit values are reported
 *     ("<operation>: a value is not a finite number; the call is ignored",
 *     "... is beyond the twip range ...") and change nothing. */

/* DefineEditText flags (SWFTextField_setFlags). */
#define SWFTEXTFIELD_HASTEXT      0x0080  /* set from the initial text */
#define SWFTEXTFIELD_WORDWRAP     0x0040
#define SWFTEXTFIELD_MULTILINE    0x0020
#define SWFTEXTFIELD_PASSWORD     0x0010
#define SWFTEXTFIELD_READONLY     0x0008
#define SWFTEXTFIELD_HASTEXTCOLOR 0x0004  /* always set */
#define SWFTEXTFIELD_HASMAXLENGTH 0x0002  /* SWFTextField_setLength */
#define SWFTEXTFIELD_HASFONT      0x0001  /* always set */
#define SWFTEXTFIELD_AUTOSIZE     0x4000  /* always clear */
#define SWFTEXTFIELD_HASLAYOUT    0x2000  /* always set */
#define SWFTEXTFIELD_NOSELECT     0x1000
#define SWFTEXTFIELD_BORDER       0x0800
#define SWFTEXTFIELD_HTML         0x0200
#define SWFTEXTFIELD_USEOUTLINES  0x0100  /* set by SWFTextField_addChars */

typedef enum {
  SWFTEXTFIELD_ALIGN_LEFT = 0,
  SWFTEXTFIELD_ALIGN_RIGHT = 1,
  SWFTEXTFIELD_ALIGN_CENTER = 2,
  SWFTEXTFIELD_ALIGN_JUSTIFY = 3
} SWFTextFieldAlignment;

/* New field: the next character id, the default flags, no font, font height
 * 240, padding 40 and line spacing 40 twips, no width or height of its own,
 * opaque black, left aligned, no margins, no variable name and no text;
 * bounds (-40, 280, -40, 280). */
SWFTextField newSWFTextField(void);
/* Frees the tag body, the variable name, the text, the embedded codes and
 * the field.  Null is ignored. */
void destroySWFTextField(SWFTextField field);
/* The field's font: an SWFFont, a font character (whose font is taken: each
 * movie embeds it through its own), a browser font or a font placeholder
 * (SWFMovie_importFont); the last two are written before the field.  Null
 * leaves the field without a font.  Anything else is refused (above). */
void SWFTextField_setFont(SWFTextField field, SWFBlock font);
/* The field's SWFFont, for a movie to resolve; null for any other font. */
SWFFont SWFTextField_getUnresolvedFont(SWFTextField field);
/* Binds the field to a font character and adds the field's embedded codes to
 * it; a font placeholder counts as given to SWFTextField_setFont.  Null is
 * ignored.  The movie binds its own copy of a field this way. */
void SWFTextField_setFontCharacter(SWFTextField field, SWFFontCharacter fc);
/* With an SWFFont that has layout (set before): records each byte of string
 * as a code (0..255) whose outline the font character embeds, and sets
 * USEOUTLINES.  Does nothing for any other font.  Call it before the movies
 * that show the field are written. */
void SWFTextField_addChars(SWFTextField field, const char *string);
/* The same with the codes of a UTF-8 string. */
void SWFTextField_addUTF8Chars(SWFTextField field, const char *string);
/* Appends the bytes of string to the initial text and recomputes the
 * bounds; with USEOUTLINES set and an SWFFont with layout, also records its
 * bytes as with SWFTextField_addChars.  Null is ignored. */
void SWFTextField_addString(SWFTextField field, const char *string);
/* The same for UTF-8 text: the bytes appended as given, the codes recorded
 * those of the UTF-8 string. */
void SWFTextField_addUTF8String(SWFTextField field, const char *string);
/* Replaces the flags: the caller's bits except the reserved 0x8400 and
 * AUTOSIZE, with HASLAYOUT, HASTEXTCOLOR and HASFONT forced.  HASMAXLENGTH
 * is replaced too. */
void SWFTextField_setFlags(SWFTextField field, int flags);
/* Text colour: the low 8 bits of each value. */
void SWFTextField_setColor(SWFTextField field, int r, int g, int b, int a);
/* A copy of name, or none for null. */
void SWFTextField_setVariableName(SWFTextField field, const char *name);
/* Maximum number of characters (0..65535), and sets HASMAXLENGTH. */
void SWFTextField_setLength(SWFTextField field, int length);
void SWFTextField_setAlignment(SWFTextField field, SWFTextFieldAlignment alignment);
/* Sizes in twips; the first five recompute the bounds.  A width or height
 * of 0 is computed from the text. */
void SWFTextField_setScaledBounds(SWFTextField field, int width, int height);
void SWFTextField_setScaledWidth(SWFTextField field, int width);
void SWFTextField_setScaledFieldHeight(SWFTextField field, int height);
void SWFTextField_setScaledFontHeight(SWFTextField field, int height);
void SWFTextField_setScaledPadding(SWFTextField field, int padding);
void SWFTextField_setScaledLineSpacing(SWFTextField field, int lineSpacing);
void SWFTextField_setScaledLeftMargin(SWFTextField field, int leftMargin);
void SWFTextField_setScaledRightMargin(SWFTextField field, int rightMargin);
void SWFTextField_setScaledIndentation(SWFTextField field, int indentation);
/* User-unit forms: floor(v * Tulo_scale + 0.5) twips.  SWFTextField_setHeight
 * sets the font height, SWFTextField_setFieldHeight the text area's. */
void SWFTextField_setBounds(SWFTextField field, float width, float height);
void SWFTextField_setHeight(SWFTextField field, float height);
void SWFTextField_setFieldHeight(SWFTextField field, float height);
void SWFTextField_setLeftMargin(SWFTextField field, float leftMargin);
void SWFTextField_setRightMargin(SWFTextField field, float rightMargin);
void SWFTextField_setIndentation(SWFTextField field, float indentation);
void SWFTextField_setLineSpacing(SWFTextField field, float lineSpacing);
void SWFTextField_setPadding(SWFTextField field, float padding);
/* Completion hook: builds the body (above) and returns its length. */
int completeSWFTextField(SWFBlock block);
/* Write hook: the body built at completion. */
void writeSWFTextFieldToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);

/* A browser font names a device font ("_sans", "_serif", "_typewriter" or a
 * font of the player's system) for text fields; static text refuses it.  It
 * is written as a DefineFont2 tag without glyphs: id, flags (0x04, 16-bit
 * codes, in a version-6 movie, else 0), language 0, the name, glyph count
 * 0, code table offset 2.  Each movie that shows a field with it writes its
 * own copy of that tag (same id) for its version.  The host's browser font
 * has the tag code SWF_DEFINEEDITTEXT until it is completed itself, and
 * SWF_DEFINEFONT2 from then on.  The caller owns it and destroys it after
 * the movies that use it. */

/* New browser font: the next character id and a copy of name (null counts
 * as ""; a name beyond 255 bytes is cut to that, reported through SWF_warn),
 * with its body for the version SWF_versionNum gives now. */
SWFBrowserFont newSWFBrowserFont(const char *name);
/* Completion hook: rebuilds the body for the version of the movie being
 * written (SWF_versionNum outside one), sets the code SWF_DEFINEFONT2 and
 * returns the length, 9 bytes plus the name's. */
int completeSWFBrowserFont(SWFBlock block);
/* Write hook: the body. */
void writeSWFBrowserFontToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
/* Frees the body, the name and the record.  Null is ignored. */
void destroySWFBrowserFont(SWFBrowserFont font);
/* The body (the browser font's own buffer). */
SWFOutput SWFBrowserFont_getOutput(SWFBrowserFont font);

/* -- a movie's fonts ------------------------------------------------------- */

/* The movie's font character for font: the one made earlier, unless that
 * one has been written (a written font character takes no more codes);
 * otherwise a new one, appended to the block list now (so it stands before
 * whatever uses it) and destroyed with the movie.  Null font: reported
 * ("SWFMovie_addFont: no font"), result null. */
SWFFontCharacter SWFMovie_addFont(SWFMovie movie, SWFFont font);
/* Defines now the movie's font characters for the fonts of text's records
 * that the host did not bind itself (SWFMovie_add does this for a text it
 * is given).  The records keep their fonts: each movie binds its own copy
 * of the text when it defines it. */
void SWFMovie_resolveTextFonts(SWFMovie movie, SWFText text);
/* Defines now the movie's font character for the field's SWFFont
 * (SWFMovie_add does this for a field it is given); the field keeps its
 * font: each movie binds its own copy of the field when it defines it. */
void SWFMovie_resolveTextfieldFont(SWFMovie movie, SWFTextField field);

/* -- sounds --------------------------------------------------------------- */

/* MPEG audio frames.  The sound code never decodes audio; it walks the
 * 32-bit headers that start the frames to learn their lengths.
 *
 * Bitrates in kbit/s by bitrate index 0..14 (index 0, free format, is 0;
 * index 15 has no entry), for MPEG-1 Layers I, II, III, MPEG-2 Layer I, and
 * MPEG-2 and MPEG-2.5 Layers II and III; sample rates by sample-rate index
 * 0..2 (index 3 has no entry) for MPEG-1, MPEG-2 and MPEG-2.5. */
extern int mp1l1_bitrate_table[15];
extern int mp1l2_bitrate_table[15];
extern int mp1l3_bitrate_table[15];
extern int mp2l1_bitrate_table[15];
extern int mp2l23_bitrate_table[15];
extern int mp1_samplerate_table[3];
extern int mp2_samplerate_table[3];
extern int mp25_samplerate_table[3];
/* Reads the frame header at the input's position and moves the input to
 * the next frame.  Returns the frame's length in bytes; 0 at the end of the
 * data, that is with fewer than 4 bytes left or a last frame cut short (the
 * input then stays at that frame's start, so only whole frames are walked);
 * -1 for a header that is no valid frame header (its 4 bytes consumed): no
 * sync, a reserved version or layer, a reserved sample rate, bitrate index
 * 15, or free format (bitrate index 0, whose frames state no length).  It
 * does not search for the next sync word: a walk stops at the first byte
 * that is not a frame.  Never reads outside the input. */
int nextMP3Frame(SWFInput input);
/* The number of samples (per channel) of the whole MPEG frames from the
 * input's position on: 384 per Layer I frame, 1152 per Layer II frame and
 * MPEG-1 Layer III frame, 576 per MPEG-2 or MPEG-2.5 Layer III frame.  A
 * leading ID3v2 tag is passed over by its size field (its footer too), and
 * the frames start at the first 0xFF byte after it; the walk stops at the
 * first byte that is not a frame.  Leaves the input where it was. */
int getMP3Size(SWFInput input);

/* Event sounds: a DefineSound tag that holds a complete sound, played on
 * demand by sound instances.  The data is copied from the input into the
 * tag, unchanged, when the movie is written, from the position the input
 * had when the sound was made (every write starts there again); the input
 * must stay open until then.  flags is the DefineSound format byte, which
 * the caller states: the library does not look at the data except to
 * count the samples of an MP3 sound. */

/* The format byte: a SoundFormat, a SoundRate, a SoundSize and a SoundType
 * ORed together. */
#define SWF_SOUND_NOT_COMPRESSED     0x00  /* raw, the machine's byte order */
#define SWF_SOUND_ADPCM_COMPRESSED   0x10
#define SWF_SOUND_MP3_COMPRESSED     0x20
#define SWF_SOUND_NOT_COMPRESSED_LE  0x30  /* raw little-endian */
#define SWF_SOUND_5KHZ               0x00  /* 5512.5 Hz */
#define SWF_SOUND_11KHZ              0x04
#define SWF_SOUND_22KHZ              0x08
#define SWF_SOUND_44KHZ              0x0C
#define SWF_SOUND_8BITS              0x00
#define SWF_SOUND_16BITS             0x02
#define SWF_SOUND_MONO               0x00
#define SWF_SOUND_STEREO             0x01

/* A new sound with the next character id over input (the caller's; the
 * sound does not destroy it) and the low byte of flags.  Null, reported
 * through SWF_error, for a null input.  A sound made after the ids ran out
 * (id 0, reported) writes no DefineSound, and its instances write no
 * StartSound.
 *
 * Ownership: a sound is no placeable character.  Once a movie or clip
 * defines it (SWFMovie_startSound, SWFMovie_stopSound, SWFMovie_add, an
 * export, or a movie defining a clip that starts or stops it), the first
 * movie to do so owns it and destroys it with itself; every further movie
 * that defines it holds it too, and so does every clip and button that
 * starts, stops or plays it (until the clip or button is destroyed): the
 * last of them destroyed releases it.  A sound that no movie defined stays
 * the caller's, to destroy with destroySWFSound (which then releases the
 * caller's hold only, while a clip or button still holds it). */
SWFSound newSWFSound_fromInput(SWFInput input, int flags);
/* The same over a file input of f that the sound owns (f stays open). */
SWFSound newSWFSound(FILE *f, int flags);
/* The same over a stream opened on the descriptor (mode "r"); the stream is
 * not closed.  Null, reported, when none can be opened. */
SWFSound newSWFSoundFromFileno(int fd, int flags);
/* Replaces the format byte and records numSamples and data, which the
 * output does not use.  Once the sound is written it warns
 * ("SWFSound_setData: the block was already written; the change is
 * ignored") and changes nothing. */
void SWFSound_setData(SWFSound sound, int flags, int numSamples, byte *data);
/* Releases one hold of a sound defined by several movies, else the sound
 * (and the input it owns).  Null is ignored. */
void destroySWFSound(SWFSound sound);
/* Block hooks.  Completion fixes the length and the sample count: the data
 * from the sound's start to the end of the input, and for SoundFormat
 * 0 and 3 its length halved for 16-bit and again for stereo samples; for
 * ADPCM (which must be 16-bit: else "failed assertion") the samples of its
 * 4096-sample packets, 0 for data too short to hold one sample's state;
 * for MP3 the samples of its whole frames (getMP3Size), followed by a seek
 * count of 1663; 0 for any other format. */
int completeDefineSWFSoundBlock(SWFBlock block);
void writeSWFSoundToStream(SWFBlock block, SWFByteOutputMethod method, void *data);

/* Sound instances: one request to start or stop a sound, a StartSound tag
 * of its own on a frame, and the sound references of a button's sound
 * record.  An instance can be configured until it is written; from then on
 * the setters warn ("<operation>: the block was already written; the change
 * is ignored") and change nothing.  Setters ignore a null instance.  The
 * block list that holds an instance owns it.  An instance belongs to one
 * movie or clip: handed to another one (SWFMovie_add), it is reported
 * through SWF_warn and left out there, since a copy would not follow its
 * later configuration. */

/* Plays the sound once from the start. */
SWFSoundInstance newSWFSoundInstance(SWFSound sound);
/* Stops the sound (SyncStop). */
SWFSoundInstance newSWFSoundInstance_stop(SWFSound sound);
/* Starts the sound unless it is already playing (SyncNoMultiple). */
SWFSoundInstance newSWFSoundInstance_startNoMultiple(SWFSound sound);
void SWFSoundInstance_setNoMultiple(SWFSoundInstance inst);
/* Sample positions where playback starts and ends. */
void SWFSoundInstance_setLoopInPoint(SWFSoundInstance inst, unsigned int point);
void SWFSoundInstance_setLoopOutPoint(SWFSoundInstance inst, unsigned int point);
/* The field is 16 bits: a count outside 0..65535 is reported through
 * SWF_warn and the nearest of the two is used. */
void SWFSoundInstance_setLoopCount(SWFSoundInstance inst, int count);
/* Appends a point of the volume envelope: mark44 a position in 44 kHz
 * samples, level0 and level1 the left and right volume (32768 is full
 * volume; the fields hold 0..65535).  A level outside 0..65535 and a point
 * beyond the 255th are reported through SWF_error and not added. */
void SWFSoundInstance_addEnvelope(SWFSoundInstance inst, unsigned int mark44, int level0, int level1);
/* Destroys an instance that no block list holds. */
void destroySWFSoundInstance(SWFSoundInstance inst);
/* The length of the sound id and SOUNDINFO record; 3 for a null instance. */
int completeSWFSoundInstance(SWFSoundInstance inst);
/* Writes the sound id (0 without a sound) and the SOUNDINFO record: the
 * flags, then the in point, out point, loop count and envelope present by
 * flag.  A null instance writes 00 00 00. */
void writeSWFSoundInstanceToMethod(SWFSoundInstance inst, SWFByteOutputMethod method, void *data);

/* Sound streams: an MP3 file played in step with a timeline, a
 * SoundStreamHead tag and, on every frame, a SoundStreamBlock with the
 * whole MP3 frames that cover that frame's share of the audio (copied
 * unchanged).  The stream's format comes from its first frame: 44.1, 22.05
 * or 11.025 kHz by MPEG version, mono or stereo, 16-bit.  Each block reads
 * its bytes from the input when the movie is written, so the input must
 * stay open until then; blocks may be written in any order and again.  A
 * stream feeds one timeline: attaching it to a movie or clip (again)
 * starts it there from its first frame, and the timeline it fed before
 * gets no further blocks.  The caller keeps the stream alive until the
 * movies it feeds have been written, and destroys it. */

/* A new stream over input (the caller's).  The data starts where the input
 * stands now.  Null, reported, for a null input. */
SWFSoundStream newSWFSoundStream_fromInput(SWFInput input);
/* The same over a file input of file that the stream owns (file stays
 * open). */
SWFSoundStream newSWFSoundStream(FILE *file);
/* The same over a stream opened on the descriptor (mode "r"), not closed. */
SWFSoundStream newSWFSoundStreamFromFileno(int fd);
/* Destroys the input the stream owns, then the stream. */
void destroySWFSoundStream(SWFSoundStream stream);
/* The SoundStreamHead for a timeline of frameRate frames per second, with
 * the first skip seconds (whole MP3 frames) left out.  Reads the first
 * frame's header and starts the stream afresh at it: a leading ID3v2 tag is
 * passed over by its size field, and the frames start at the first 0xFF
 * byte after it; data without such a tag must begin with a frame.
 * Samples per frame: floor(sample rate / frameRate).  Null, and the stream
 * unchanged, when the data does not begin with a whole, valid frame
 * (reported through SWF_warn), and when the rate gives fewer than 1 or more
 * than 63873 samples per frame, where blocks would not fit their 16-bit
 * sample count (reported through SWF_error: at 44.1 kHz below 0.691 frames
 * per second).  NaN or infinite arguments are reported and give null. */
SWFBlock SWFSoundStream_getStreamHead(SWFSoundStream stream, float frameRate, float skip);
/* The block for the next timeline frame: the frames whose samples fit the
 * frame's share plus what the last block left over (a block may hold no
 * frame at all), or null once the data has run out.  The block that meets
 * the end, or a header that is no frame, holds the frames before it. */
SWFBlock SWFSoundStream_getStreamBlock(SWFSoundStream stream);
/* The number of timeline frames the whole stream lasts: its MP3 frames'
 * samples divided by the samples per frame (rounded down).  0 before the
 * head. */
int SWFSoundStream_getFrames(SWFSoundStream stream);
/* Moves the input to the stream's first frame. */
void SWFSoundStream_rewind(SWFSoundStream stream);
/* Skips the first skip seconds of the stream (whole MP3 frames); the head
 * calls it.  Data that ends first warns ("no more frames to skip \n") and
 * what was skipped stays skipped. */
void skipMP3(SWFSoundStream stream, float skip);
/* Block hooks of a stream block. */
int completeSWFSoundStream(SWFBlock block);
void writeSWFSoundStreamToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);

/* Sounds on a movie's timeline.  Set the movie's rate before its stream: the
 * head takes the rate the movie has at that call.
 *
 * SWFMovie_setSoundStreamAt attaches the stream from skip seconds on,
 * appending its head to the frame being built; each frame closed from then
 * on carries the stream's next block.  The movie then has at least as many
 * frames as the stream lasts from this frame on (SWFSoundStream_getFrames),
 * at most 65535: a longer stream is cut there, which is reported through
 * SWF_warn.  A movie that still ends first (the frame count set lower
 * afterwards) ends the sound with its last frame: the rest of the MP3 is
 * not in the file, and a player looping the movie starts the stream again
 * with the first frame.  Nothing happens when there is no head (see
 * SWFSoundStream_getStreamHead). */
void SWFMovie_setSoundStreamAt(SWFMovie movie, SWFSoundStream stream, float skip);
/* SWFMovie_setSoundStreamAt with skip 0. */
void SWFMovie_setSoundStream(SWFMovie movie, SWFSoundStream stream);
/* Starts the sound in the frame being built: the sound is defined first
 * when this movie does not hold it yet, then a start instance is appended
 * and returned (the movie owns it; configure it until the movie is
 * written).  Null sound: reported through SWF_error, null. */
SWFSoundInstance SWFMovie_startSound(SWFMovie movie, SWFSound sound);
/* The same with a stop instance, which is not returned. */
void SWFMovie_stopSound(SWFMovie movie, SWFSound sound);

/* Sounds in a movie clip.  The sound becomes a dependency of the clip, so
 * each movie showing the clip defines it before the clip; the instance goes
 * into the clip's frame being built (null, with the clip's freeze warning,
 * for a written clip). */
SWFSoundInstance SWFMovieClip_startSound(SWFMovieClip clip, SWFSound sound);
void SWFMovieClip_stopSound(SWFMovieClip clip, SWFSound sound);
/* The clip's own stream, at rate, the frame rate of the movie the clip
 * plays in: the head goes into the clip's frame being built and each clip
 * frame closed from then on carries a block.  The stream lasts as long as
 * the clip's frames: a clip that ends first ends the sound, and the player
 * starts the stream again when the clip loops. */
void SWFMovieClip_setSoundStream(SWFMovieClip clip, SWFSoundStream stream, float rate);

/* -- actions: compileSWFActionCode and the bytecode buffer ---------------- */

/* Compiles script text into a DoAction block.  SWF_versionNum selects the
 * dialect: 4 is the SWF4 dialect, every other value the SWF5 dialect.  The
 * block's body is the bytecode followed by one End action (0); an empty
 * SWF5 script gives a body of the single byte 0 (an SWF4 script must hold a
 * statement: an empty one is a syntax error).  Returns null after any error
 * reported through SWF_error while the script compiles: a syntax error
 * (shown with its line and a caret under the column), a break, continue or
 * return where none may stand, a character the scanner does not know, a
 * built-in called with the wrong arguments or with a scene (scenes are the
 * movie's), an #include that cannot be read, a === or !== below version 6,
 * a clip property the dialect does not know (or cannot set), or a body,
 * string, branch or frame number too long for its 16-bit field.  The caller owns
 * the result until it adds it to a movie, movie clip or button.  Each call starts from a clean compiler
 * state: an earlier compilation that stopped on an error leaves nothing
 * behind that changes this one. */
SWFAction compileSWFActionCode(const char *script);
/* The same for a script that has a name (the file it was read from, say):
 * the compiler's messages begin with the name, the line and the column
 * ("prog.as:3:7: syntax error: ..."); without one ("line 3, column 7:
 * ...").  The name is copied; null is the same as compileSWFActionCode.
 * It is also what the include function (Tulo_setIncludeFunction) is given
 * as the file that includes the files the script names. */
SWFAction compileSWFActionCodeNamed(const char *script, const char *name);
/* Reads a file that a script names in a line #include "name".  from is the
 * name of the including file: the script's name (compileSWFActionCodeNamed,
 * null when it has none) or the path this function gave for an included
 * file.  The function reads the file relative to from (the compiler opens
 * no files itself) and returns its text, zero-terminated, in memory from
 * malloc; it may store in *path the path of the file it read (from malloc
 * too), which names the file in messages and is the from of the files it
 * includes in turn (the name is used when *path is left null).  The
 * compiler frees both with free.  It returns null when the file cannot be
 * read (it may say why itself); the compiler then reports the line and
 * the compilation gives no action. */
typedef char *(*SWFIncludeFunction)(const char *from, const char *name, char **path, void *data);
/* The include function and the data it is given; null (the default) makes
 * every #include line an error.  Includes nest at most 16 deep. */
void Tulo_setIncludeFunction(SWFIncludeFunction read, void *data);
/* An empty DoAction block. */
SWFAction newSWFAction(void);
/* A DoAction block whose body is out; the block takes ownership of out. */
SWFAction newSWFAction_fromOutput(SWFOutput out);
/* Frees the body and the block. */
void destroySWFAction(SWFAction action);
/* 0 writes every string of SWF5 scripts inline; any other value (the
 * default) collects them in one constant pool per compiled script. */
void Tulo_useConstants(int flag);

/* The compiler's bytecode buffer: a growable byte buffer that knows whether
 * it ends with a push action still open for more values.  Writers return
 * the number of bytes they appended. */
typedef struct _buffer *Buffer;

Buffer newBuffer(void);
void destroyBuffer(Buffer out);
/* 0 for a null buffer. */
int bufferLength(Buffer out);
void bufferCheckSize(Buffer out, int bytes);
int bufferWriteU8(Buffer out, int data);
/* 16-bit little-endian; negative values as value + 0x10000. */
int bufferWriteS16(Buffer out, int data);
int bufferWriteData(Buffer out, const byte *data, int length);
int bufferWriteHardString(Buffer out, const byte *string, int length);
/* Appends a copy of b without merging pushes; b is unchanged. */
int bufferWriteBuffer(Buffer a, Buffer b);
/* Appends b, continuing a's open push with b's leading push (SWF5). */
int bufferWriteDataAndPush(Buffer a, Buffer b);
/* bufferWriteDataAndPush, then destroys b.  Null a or b: returns 0 and
 * destroys nothing. */
int bufferConcat(Buffer a, Buffer b);
/* An action opcode; ends any open push. */
int bufferWriteOp(Buffer out, int opcode);
int bufferWritePushOp(Buffer out);
void bufferPatchLength(Buffer out, int back);
void bufferPatchPushLength(Buffer out, int len);

/* Pushed values (SWF5: merged into the open push). */
int bufferWriteInt(Buffer out, int i);
int bufferWriteDouble(Buffer out, double d);
/* Type 3, which players read as undefined. */
int bufferWriteNull(Buffer out);
int bufferWriteBoolean(Buffer out, int val);
int bufferWriteRegister(Buffer out, int num);
/* length counts the terminating 0. */
int bufferWriteConstantString(Buffer out, const byte *string, int length);
int bufferWriteString(Buffer out, const byte *string, int length);
int bufferWriteSetRegister(Buffer out, int num);

/* The constant pool of the script being compiled. */
int addConstant(const char *s);
/* Writes the pool as a ConstantPool action and empties it. */
int bufferWriteConstants(Buffer out);

/* -- buttons -------------------------------------------------------------- */

/* A button (DefineButton2) shows characters in its four states and runs
 * compiled actions on mouse and key transitions; a button sound record
 * (DefineButtonSound) plays sounds on four of them.
 *
 * A button is built, then placed: adding it to a movie or a movie clip, or
 * showing it in another button, finishes it.  From then on every operation
 * that would change it (its records and their settings, its actions and
 * sounds) reports "Can't alter a button after it's been added to another
 * character" through SWF_error and changes nothing; only the menu flag may
 * still be set.  Once its tag is written the menu flag and the sound record
 * are fixed too ("<operation>: the block was already written; the change is
 * ignored", SWF_warn): the tag's offsets and sizes always match its body.
 *
 * Each movie that shows a button defines its characters and sounds before
 * it, and the button's sound record after it: after its first placement
 * when the movie shows it directly, just after the button when a clip or a
 * button shows it.  The host owns the button, as any character, and
 * destroys it after the movies that show it; the button owns its records,
 * its copies of the actions and its sound record with the sound instances
 * in it. */

typedef struct SWFButtonRecord_s *SWFButtonRecord;
typedef struct SWFButtonSound_s  *SWFButtonSound;

/* Record states (the flags of SWFButton_addShape), ORed together. */
enum {
  SWFBUTTON_UP   = 0x01,
  SWFBUTTON_OVER = 0x02,
  SWFBUTTON_DOWN = 0x04,
  SWFBUTTON_HIT  = 0x08   /* the area that reacts to the pointer; not shown */
};

/* Action conditions (the flags of SWFButton_addAction), ORed together: the
 * transitions between idle (pointer outside), over-up (over the hit area,
 * button up), over-down (over it, pressed) and out-down (pressed, dragged
 * outside).  The first four also name the slots of SWFButton_addSound. */
enum {
  SWFBUTTON_IDLE_TO_OVERUP       = 0x001,  /* roll over */
  SWFBUTTON_OVERUP_TO_IDLE       = 0x002,  /* roll out */
  SWFBUTTON_OVERUP_TO_OVERDOWN   = 0x004,  /* press */
  SWFBUTTON_OVERDOWN_TO_OVERUP   = 0x008,  /* release */
  SWFBUTTON_OVERDOWN_TO_OUTDOWN  = 0x010,  /* drag out */
  SWFBUTTON_OUTDOWN_TO_OVERDOWN  = 0x020,  /* drag over */
  SWFBUTTON_OUTDOWN_TO_IDLE      = 0x040,  /* release outside */
  SWFBUTTON_IDLE_TO_OVERDOWN     = 0x080,  /* drag over, menu buttons */
  SWFBUTTON_OVERDOWN_TO_IDLE     = 0x100   /* drag out, menu buttons */
};
/* The condition of a key press: key is an ASCII code (32..126) or one of
 * 1 left, 2 right, 3 home, 4 end, 5 insert, 6 delete, 8 backspace,
 * 13 enter, 14 up, 15 down, 16 page up, 17 page down, 18 tab, 19 escape.
 * Key presses reach a button wherever the pointer is. */
#define SWFBUTTON_KEYPRESS(key) (((key) & 0x7F) << 9)

/* A new button with the next character id: no records, actions or sounds,
 * menu flag 0. */
SWFButton newSWFButton(void);
/* Adds a record that shows character in the states of flags (SWFBUTTON_UP
 * and the others), at the identity matrix, without colour transform, on
 * layer 0, which is numbered by the record's position (1, 2, 3, ...) when
 * the tag is written for version 5 or later and stays 0 for version 4
 * (where records of one state then share a layer, and players may show
 * only the last of them: SWFButtonRecord_setDepth gives each its own).
 * character becomes a dependency of the button, with what it depends on,
 * and is finished (a button shown in a button can no longer change).  The
 * record is the button's; the handle stays valid until the button is
 * destroyed.  Refused (SWF_warn, null) are: flags without a state bit (the
 * record's first byte would read as the end of the records) and a null
 * character; refused through SWF_error are: a character without an id, a
 * block that is no character, and a character that is the button or shows
 * it (the button would contain itself).  Bits of flags above 0x08 are
 * reserved: reported through SWF_warn and left out. */
SWFButtonRecord SWFButton_addCharacter(SWFButton button, SWFCharacter character, int flags);
/* SWFButton_addCharacter without the record. */
void SWFButton_addShape(SWFButton button, SWFCharacter character, int flags);
/* The record's layer (its depth inside the button), 1..65535; 0 numbers it
 * by position again.  Outside 0..65535 reported through SWF_warn and the
 * nearer end used. */
void SWFButtonRecord_setDepth(SWFButtonRecord record, int depth);
/* The record's matrix: a, b, c, d the 2x2 part as in SWFMatrix (scaleX,
 * rotate0, rotate1, scaleY), x and y the translation in user units.  A
 * value that is not finite or a matrix the record cannot hold is reported
 * through SWF_error and the matrix stays as it was. */
void SWFButtonRecord_setMatrix(SWFButtonRecord record, float a, float b, float c, float d,
                               float x, float y);
/* Moves the record's character to (x, y) in user units, keeping the rest of
 * the matrix; refused like setMatrix. */
void SWFButtonRecord_moveTo(SWFButtonRecord record, float x, float y);
/* The record's colour transform (with alpha): offsets, and multipliers as
 * in SWFCXform (multipliers that are not finite are reported through
 * SWF_error and leave the old ones). */
void SWFButtonRecord_setColorAdd(SWFButtonRecord record, int r, int g, int b, int a);
void SWFButtonRecord_setColorMult(SWFButtonRecord record, float r, float g, float b, float a);
/* Runs action on the transitions of flags (SWFBUTTON_IDLE_TO_OVERUP and the
 * others, SWFBUTTON_KEYPRESS).  The button keeps its own copy of the
 * action's code: the action stays the caller's, who may destroy it at once
 * and releases it as any other action it keeps, and later changes to it do
 * not reach the button.  Actions run in the order they were added.  Refused
 * (SWF_warn, nothing added): a null action, a block that is not an action,
 * and flags beyond the 16-bit condition field. */
void SWFButton_addAction(SWFButton button, SWFAction action, int flags);
/* Plays sound on the transition named by flag: SWFBUTTON_IDLE_TO_OVERUP
 * (1), SWFBUTTON_OVERUP_TO_IDLE (2), SWFBUTTON_OVERUP_TO_OVERDOWN (4) or
 * SWFBUTTON_OVERDOWN_TO_OVERUP (8), replacing the instance that played
 * there (its handle is then gone).  Creates the button's sound
 * record on first use and makes sound a dependency of the button.  Returns
 * the new start instance, which the button owns; configure it (loops,
 * envelope) until the movie is written, never destroy it or add it to a
 * timeline.  Any other flag reports "SWFButtonSound_setSound: Invalid flags
 * argument" through SWF_error and returns null, as does a null sound or one
 * without an id; nothing is changed then. */
SWFSoundInstance SWFButton_addSound(SWFButton button, SWFSound sound, int flag);
/* The track-as-menu flag: a menu button (flag not 0) reacts when the
 * pointer is pressed on another button and dragged onto it. */
void SWFButton_setMenu(SWFButton button, int flag);
/* The button's sound record, or null before its first sound. */
SWFButtonSound getButtonSound(SWFButton button);
/* Destroys the records, the actions and the sound record; the characters
 * and sounds shown stay the caller's.  Null is ignored. */
void destroySWFButton(SWFButton button);
/* Block hooks.  Completion builds the body for the version being written
 * (the movie's, see SWF_versionNum): the id, the menu flag, the offset of
 * the actions (0 without any), the records (state flags, character id,
 * layer, matrix, colour transform with alpha), a 0 byte, then per action
 * its size (0 for the last), its condition field and its code.  Records
 * that take more than 65535 bytes leave no room for the offset: the actions
 * are then left out, and so is an action before the last whose code does
 * not fit its 16-bit size field; both reported through SWF_error. */
int completeSWFButton(SWFBlock block);
void writeSWFButtonToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);

/* The sound record of button, with four empty slots; SWFButton_addSound
 * makes it. */
SWFButtonSound newSWFButtonSound(SWFButton button);
/* The slot for flags (see SWFButton_addSound) gets a new start instance of
 * sound, which is returned.  Refused like SWFButton_addSound ("Invalid flags
 * argument", null sound), returning null; once the record is written it
 * warns and changes nothing.  Does not make sound a dependency of the
 * button: SWFButton_addSound does. */
SWFSoundInstance SWFButtonSound_setSound(SWFButtonSound sounds, SWFSound sound, int flags);
/* Block hooks: the button's id, then per slot the sound id and sound-info
 * record, or 0 for an empty slot.  Completion also fixes the instances. */
int completeSWFButtonSound(SWFBlock block);
void writeSWFButtonSoundToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
/* Destroys the record and its instances; destroySWFButton calls it. */
void destroySWFButtonSound(SWFBlock block);

#ifdef __cplusplus
}
#endif

#endif /* LIBTULO_H */
