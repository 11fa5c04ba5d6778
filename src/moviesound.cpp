// moviesound.cpp -- the sound operations of movies and movie clips: event
// sounds started and stopped on a frame, and the timeline's sound stream.
// The sound modules build the tags; the movie and the clip take them in.
#include <algorithm>

#include "blocklist.h"
#include "blocks/sound.h"
#include "blocks/soundinstance.h"
#include "blocks/soundstream.h"
#include "displaylist.h"
#include "movie.h"
#include "movieclip.h"
#include "tulo.h"

namespace {

constexpr int kMaxMovieFrames = 0xFFFF;  // the header's frame count is UI16

// A sound is defined once in each movie that starts or stops it, before
// its first instance.
void defineSound(SWFMovie movie, SWFSound sound) {
  SWFBlock block = &sound->character.block;
  if (!SWFBlockList_holds(movie->blockList, block)) SWFMovie_addBlock(movie, block);
}

}  // namespace

extern "C" {

void SWFMovie_setSoundStreamAt(SWFMovie movie, SWFSoundStream stream, float skip) {
  SWFBlock head = SWFSoundStream_getStreamHead(stream, movie->rate, skip);
  if (!head) return;
  SWFMovie_addBlock(movie, head);
  SWFDisplayList_setSoundStream(movie->displayList, stream);
  // The frames padded in when the file is written carry the rest of the
  // stream, as far as the frame count reaches.
  const long needed = static_cast<long>(movie->nFrames) + SWFSoundStream_getFrames(stream);
  if (needed > kMaxMovieFrames)
    SWF_warn("SWFMovie_setSoundStreamAt: the stream lasts until frame %ld and a movie holds at most "
             "65535 frames; the sound is cut there",
             needed);
  const int frames = static_cast<int>(std::min<long>(needed, kMaxMovieFrames));
  if (frames > movie->totalFrames) movie->totalFrames = static_cast<unsigned short>(frames);
}

void SWFMovie_setSoundStream(SWFMovie movie, SWFSoundStream stream) { SWFMovie_setSoundStreamAt(movie, stream, 0); }

SWFSoundInstance SWFMovie_startSound(SWFMovie movie, SWFSound sound) {
  if (!sound) {
    SWF_error("SWFMovie_startSound: no sound");
    return nullptr;
  }
  defineSound(movie, sound);
  SWFSoundInstance inst = newSWFSoundInstance(sound);
  SWFMovie_addBlock(movie, &inst->block);
  return inst;
}

void SWFMovie_stopSound(SWFMovie movie, SWFSound sound) {
  if (!sound) {
    SWF_error("SWFMovie_stopSound: no sound");
    return;
  }
  defineSound(movie, sound);
  SWFMovie_addBlock(movie, &newSWFSoundInstance_stop(sound)->block);
}

SWFSoundInstance SWFMovieClip_startSound(SWFMovieClip clip, SWFSound sound) {
  if (!sound) {
    SWF_error("SWFMovieClip_startSound: no sound");
    return nullptr;
  }
  SWFSoundInstance inst = newSWFSoundInstance(sound);
  return SWFMovieClip_addSoundInstance(clip, sound, &inst->block, __func__) ? inst : nullptr;
}

void SWFMovieClip_stopSound(SWFMovieClip clip, SWFSound sound) {
  if (!sound) {
    SWF_error("SWFMovieClip_stopSound: no sound");
    return;
  }
  SWFMovieClip_addSoundInstance(clip, sound, &newSWFSoundInstance_stop(sound)->block, __func__);
}

void SWFMovieClip_setSoundStream(SWFMovieClip clip, SWFSoundStream stream, float rate) {
  // Asked first: a head made for a clip that refuses it would start the
  // stream afresh for nothing.
  if (!SWFMovieClip_takesChanges(clip, __func__)) return;
  SWFBlock head = SWFSoundStream_getStreamHead(stream, rate, 0);
  if (head) SWFMovieClip_attachSoundStream(clip, head, stream, __func__);
}

}  // extern "C"
