/* sound.c -- a movie with a sound stream and an event sound.  The stream is
 * sound-demo.mp3 from the current directory (scripts/demo.sh makes it with
 * sox and lame), cut into one block per frame at 12 frames per second; the
 * movie gets as many frames as the stream lasts.  The event sound is a beep
 * computed here as raw 16-bit samples: it starts on the first frame with a
 * fade from the left to the right speaker, stops on the twelfth, and is
 * exported as "beep", so that the first frame's script can attach it and
 * trace its length.  Writes sound.swf into the current directory. */
#include <math.h>
#include <stdio.h>

#include "libtulo.h"

#define BEEP_RATE 22050
#define BEEP_SAMPLES (BEEP_RATE / 2) /* half a second */

int main(void) {
  FILE *mp3 = fopen("sound-demo.mp3", "rb");
  if (!mp3) {
    perror("sound-demo.mp3");
    return 1;
  }

  Tulo_useSWFVersion(6); /* Sound.duration needs a version-6 player */
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 320, 240);
  SWFMovie_setRate(movie, 12); /* before the stream: its blocks follow the rate */
  SWFMovie_setBackground(movie, 0x20, 0x30, 0x40);

  SWFSoundStream stream = newSWFSoundStream(mp3);
  SWFMovie_setSoundStream(movie, stream);

  /* 880 Hz, little-endian 16-bit mono samples. */
  static unsigned char beep[2 * BEEP_SAMPLES];
  for (int i = 0; i < BEEP_SAMPLES; ++i) {
    int v = (int)(12000 * sin(2 * 3.14159265358979 * 880 * i / BEEP_RATE));
    beep[2 * i] = (unsigned char)(v & 0xff);
    beep[2 * i + 1] = (unsigned char)((v >> 8) & 0xff);
  }
  SWFInput beepInput = newSWFInput_buffer(beep, (int)sizeof beep);
  SWFSound sound = newSWFSound_fromInput(beepInput, SWF_SOUND_NOT_COMPRESSED_LE | SWF_SOUND_22KHZ |
                                                        SWF_SOUND_16BITS | SWF_SOUND_MONO);

  SWFSoundInstance start = SWFMovie_startSound(movie, sound); /* the movie owns the sound now */
  SWFSoundInstance_setLoopCount(start, 2);
  SWFSoundInstance_addEnvelope(start, 0, 32768, 0);
  SWFSoundInstance_addEnvelope(start, 44100, 0, 32768); /* one second later: right only */
  SWFMovie_addExport(movie, SWFBLOCK(sound), "beep");
  SWFMovie_writeExports(movie); /* now, in the first frame, before the script */

  SWFAction script = compileSWFActionCode(
      "s = new Sound(); s.attachSound('beep'); trace('beep lasts ' + s.duration + ' ms');");
  if (script) SWFMovie_add(movie, SWFBLOCK(script));

  for (int frame = 1; frame < 12; ++frame) SWFMovie_nextFrame(movie);
  SWFMovie_stopSound(movie, sound);
  SWFMovie_nextFrame(movie);

  int size = SWFMovie_save(movie, "sound.swf", -1);
  printf("sound.swf: %d bytes\n", size);

  destroySWFMovie(movie); /* with the sound, the instances and the blocks */
  destroySWFSoundStream(stream);
  destroySWFInput(beepInput);
  fclose(mp3);
  return size > 0 ? 0 : 1;
}
