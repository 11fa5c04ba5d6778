// input.cpp -- SWFInput: the byte source every reader of outside files uses.
//
// Three kinds behind one record of function pointers: a seekable stdio file,
// a memory buffer (borrowed or owned) and a non-seekable stdio stream that is
// kept in memory as it is read, so that readers can seek back in a pipe.
#include "blocks/input.h"

#include "blocks/method.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "tulo.h"

namespace {

// A stream input grows its buffer in steps of this size ...
constexpr int kStreamStep = 32768;
// ... and keeps at most this much of a stream (32 MiB).
constexpr int kStreamLimit = 0x2000000;

constexpr int kSeekSet = 0;
constexpr int kSeekCur = 1;
constexpr int kSeekEnd = 2;

FILE *fileOf(SWFInput input) { return static_cast<FILE *>(input->data); }
SWFInputStreamData *streamOf(SWFInput input) {
  return static_cast<SWFInputStreamData *>(input->data);
}
unsigned char *bufferOf(SWFInput input) { return static_cast<unsigned char *>(input->data); }

// Positions are ints; a seek offset outside their range cannot name a
// position any kind could reach.
int clampToInt(long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Bytes left between offset and length, never negative.
int bytesLeft(SWFInput input) { return std::max(0, input->length - input->offset); }

SWFInput newInput() { return tulo::newRecord<SWFInput_s>(); }

// --- file input ------------------------------------------------------------

int getCharFile(SWFInput input) {
  // The library is single-threaded: the stream's lock is not needed.
  int c = getc_unlocked(fileOf(input));
  if (c == EOF) {
    input->length = input->offset;  // the true end is known now
    return -1;
  }
  ++input->offset;
  return c;
}

int readFile(SWFInput input, unsigned char *buffer, int count) {
  if (count <= 0) return 0;
  size_t n = fread(buffer, 1, static_cast<size_t>(count), fileOf(input));
  input->offset += static_cast<int>(n);
  return static_cast<int>(n);
}

void seekFile(SWFInput input, long offset, int whence) {
  // The FILE and the bookkeeping agree on every whence: an offset from the
  // end counts backwards, as it does for the other kinds.
  const int stdioWhence = whence == kSeekSet ? SEEK_SET : whence == kSeekCur ? SEEK_CUR
                        : whence == kSeekEnd ? SEEK_END : -1;
  const long stdioOffset = whence == kSeekEnd ? -offset : offset;
  errno = 0;
  if (stdioWhence < 0 || fseek(fileOf(input), stdioOffset, stdioWhence) != 0) {
    if (stdioWhence >= 0 && errno == EBADF)
      SWF_error("This is not a seekable stream- use newSWFInput_stream instead");
    else if (stdioWhence < 0 || errno == EINVAL)
      SWF_error("Invalid whence argument");
    else
      SWF_error("Unknown error");
  }
  if (whence == kSeekSet) input->offset = clampToInt(offset);
  else if (whence == kSeekCur) input->offset = clampToInt(input->offset + offset);
  else if (whence == kSeekEnd) input->offset = clampToInt(input->length - offset);
}

int eofFile(SWFInput input) { return feof(fileOf(input)); }

void destroyFile(SWFInput input) { free(input); }

// --- buffer input ------------------------------------------------------------

int getCharBuffer(SWFInput input) {
  if (input->offset >= input->length) return -1;
  return bufferOf(input)[input->offset++];
}

int readBuffer(SWFInput input, unsigned char *buffer, int count) {
  if (input->offset < 0) input->offset = 0;
  const int n = std::min(std::max(count, 0), bytesLeft(input));
  if (n > 0) memcpy(buffer, bufferOf(input) + input->offset, static_cast<size_t>(n));
  input->offset += n;
  return n;
}

void seekBuffer(SWFInput input, long offset, int whence) {
  long pos;
  if (whence == kSeekCur) pos = static_cast<long>(input->offset) + offset;
  else if (whence == kSeekSet) pos = offset;
  else if (whence == kSeekEnd) pos = static_cast<long>(input->length) - offset;
  else return;
  input->offset = static_cast<int>(std::clamp(pos, 0L, static_cast<long>(input->length)));
}

int eofBuffer(SWFInput input) { return input->offset >= input->length; }

void destroyBuffer(SWFInput input) { free(input); }

void destroyAllocedBuffer(SWFInput input) {
  free(input->data);
  free(input);
}

// --- stream input ------------------------------------------------------------

// Makes room for at least `size` bytes; the buffer is always a whole number
// of steps long.
void reserveStream(SWFInput input, long size) {
  SWFInputStreamData *s = streamOf(input);
  const long have = (static_cast<long>(input->length) + kStreamStep - 1) / kStreamStep * kStreamStep;
  if (s->buffer && size <= have) return;
  const long want = (size + kStreamStep - 1) / kStreamStep * kStreamStep;
  s->buffer = tulo::growArray(s->buffer, static_cast<size_t>(std::max(want, long{kStreamStep})));
}

// Appends up to `count` bytes from the FILE; returns how many came.
int fillStream(SWFInput input, long count) {
  if (count <= 0) return 0;
  reserveStream(input, input->length + count);
  SWFInputStreamData *s = streamOf(input);
  size_t n = fread(s->buffer + input->length, 1, static_cast<size_t>(count), s->file);
  input->length += static_cast<int>(n);
  return static_cast<int>(n);
}

int getCharStream(SWFInput input) {
  if (input->offset >= kStreamLimit) return -1;
  SWFInputStreamData *s = streamOf(input);
  if (input->offset == input->length) {
    // The position moves on even at the end of the file, so that the end is
    // met only once; everything beyond it reads as -1.
    ++input->offset;
    int c = getc_unlocked(s->file);
    if (c == EOF) return -1;
    if (input->length % kStreamStep == 0) reserveStream(input, input->length + kStreamStep);
    s->buffer[input->length++] = static_cast<unsigned char>(c);
    return c;
  }
  if (input->offset > input->length || input->offset < 0) return -1;
  return s->buffer[input->offset++];
}

int readStream(SWFInput input, unsigned char *buffer, int count) {
  if (count <= 0) return 0;
  if (input->offset < 0) input->offset = 0;
  const long end = static_cast<long>(input->offset) + count;
  if (end > input->length) fillStream(input, end - input->length);
  // After the end of the file was met the position can stand beyond the
  // buffered bytes: nothing is left to copy then.
  const int n = std::min(count, bytesLeft(input));
  if (n > 0) memcpy(buffer, streamOf(input)->buffer + input->offset, static_cast<size_t>(n));
  input->offset += std::max(n, 0);
  return n;
}

void seekStream(SWFInput input, long offset, int whence) {
  long pos;
  if (whence == kSeekCur) {
    pos = static_cast<long>(input->offset) + offset;
  } else if (whence == kSeekSet) {
    pos = offset;
  } else if (whence == kSeekEnd) {
    while (input->length <= kStreamLimit && fillStream(input, kStreamStep) > 0) {
    }
    pos = static_cast<long>(input->length) - offset;
  } else {
    return;
  }
  if (pos < 0) pos = 0;
  // A stream keeps no more than its limit in memory: a seek further out
  // reads ahead only up to the limit.
  if (pos >= input->length && input->length < kStreamLimit) {
    const long target = std::min(pos, static_cast<long>(kStreamLimit));
    const long grow = ((target - input->length) / kStreamStep + 1) * kStreamStep;
    const long goal = input->length + grow;
    while (input->length < goal && fillStream(input, goal - input->length) > 0) {
    }
  }
  input->offset = clampToInt(pos);
}

int eofStream(SWFInput input) {
  if (input->offset < input->length) return 0;
  return feof(streamOf(input)->file);
}

void destroyStream(SWFInput input) {
  SWFInputStreamData *s = streamOf(input);
  free(s->buffer);
  free(s);
  free(input);
}

SWFInput newBufferInput(unsigned char *buffer, int length, void (*destroy)(SWFInput)) {
  SWFInput input = newInput();
  input->destroy = destroy;
  input->getChar = getCharBuffer;
  input->read = readBuffer;
  input->seek = seekBuffer;
  input->eof = eofBuffer;
  input->offset = 0;
  input->length = std::max(length, 0);
  input->data = buffer;
  return input;
}

}  // namespace

// --- constructors --------------------------------------------------------------

SWFInput newSWFInput_file(FILE *f) {
  if (fseek(f, 0, SEEK_CUR) == -1) return newSWFInput_stream(f);

  SWFInput input = newInput();
  input->destroy = destroyFile;
  input->getChar = getCharFile;
  input->read = readFile;
  input->seek = seekFile;
  input->eof = eofFile;
  input->offset = 0;
  input->data = f;

  struct stat st;
  const int fd = fileno(f);
  if (fd >= 0 && fstat(fd, &st) == 0) {
    input->length = static_cast<int>(std::min<long long>(st.st_size, INT_MAX));
  } else {
    SWF_error("Couldn't fstat filehandle in newSWFInput_file");
    // The handler returned: measure the file through stdio instead, so that
    // the length is still the file's (0 if that fails too).
    input->length = 0;
    const long here = ftell(f);
    if (here >= 0 && fseek(f, 0, SEEK_END) == 0) {
      const long end = ftell(f);
      if (end >= 0) input->length = clampToInt(end);
      fseek(f, here, SEEK_SET);
    }
  }
  return input;
}

SWFInput newSWFInput_stream(FILE *f) {
  SWFInput input = newInput();
  auto *s = tulo::newRecord<SWFInputStreamData>();
  s->file = f;
  s->buffer = nullptr;
  input->destroy = destroyStream;
  input->getChar = getCharStream;
  input->read = readStream;
  input->seek = seekStream;
  input->eof = eofStream;
  input->offset = 0;
  input->length = 0;
  input->data = s;
  return input;
}

SWFInput newSWFInput_buffer(unsigned char *buffer, int length) {
  return newBufferInput(buffer, length, destroyBuffer);
}

SWFInput newSWFInput_allocedBuffer(unsigned char *buffer, int length) {
  return newBufferInput(buffer, length, destroyAllocedBuffer);
}

// --- generic operations ----------------------------------------------------------

void destroySWFInput(SWFInput input) {
  if (input) input->destroy(input);
}

int SWFInput_getChar(SWFInput input) { return input->getChar(input); }

int SWFInput_read(SWFInput input, char *buffer, int count) {
  return input->read(input, reinterpret_cast<unsigned char *>(buffer), count);
}

void SWFInput_seek(SWFInput input, long offset, int whence) { input->seek(input, offset, whence); }

int SWFInput_eof(SWFInput input) { return input->eof(input); }

int SWFInput_tell(SWFInput input) { return input->offset; }

void SWFInput_rewind(SWFInput input) { SWFInput_seek(input, 0, kSeekSet); }

int SWFInput_length(SWFInput input) {
  const int here = input->offset;
  SWFInput_seek(input, 0, kSeekEnd);
  SWFInput_seek(input, here, kSeekSet);
  return input->length;
}

// --- integer readers ---------------------------------------------------------------
// None of them detects the end: a -1 from getChar goes into the sum, and the
// callers test SWFInput_eof where it matters.

int SWFInput_getUInt16(SWFInput input) {
  const int b0 = SWFInput_getChar(input);
  const int b1 = SWFInput_getChar(input);
  return b0 + b1 * 256;
}

int SWFInput_getUInt16_BE(SWFInput input) {
  const int b0 = SWFInput_getChar(input);
  const int b1 = SWFInput_getChar(input);
  return b0 * 256 + b1;
}

int SWFInput_getSInt16(SWFInput input) { return SWFInput_getUInt16(input); }

unsigned long SWFInput_getUInt32(SWFInput input) {
  unsigned long v = 0;
  unsigned long scale = 1;
  for (int i = 0; i < 4; ++i, scale *= 256) {
    v += static_cast<unsigned long>(static_cast<long>(SWFInput_getChar(input))) * scale;
  }
  return v;
}

unsigned long SWFInput_getUInt32_BE(SWFInput input) {
  unsigned long v = 0;
  for (int i = 0; i < 4; ++i) {
    v = v * 256 + static_cast<unsigned long>(static_cast<long>(SWFInput_getChar(input)));
  }
  return v;
}

namespace tulo {

void copyInputBytes(SWFInput input, long offset, long count, SWFByteOutputMethod method, void *data) {
  SWFInput_seek(input, offset, kSeekSet);
  char buffer[65536];
  while (count > 0) {
    const int want = static_cast<int>(std::min<long>(count, static_cast<long>(sizeof buffer)));
    int got = SWFInput_read(input, buffer, want);
    if (got <= 0) {
      got = want;
      std::fill(buffer, buffer + want, 0);
    }
    tulo::sendBytes(method, data, reinterpret_cast<const unsigned char *>(buffer), static_cast<size_t>(got));
    count -= got;
  }
}

}  // namespace tulo
