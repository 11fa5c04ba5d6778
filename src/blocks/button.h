/* button.h -- SWFButton, the DefineButton2 character, with its button
 * records and condition actions, and SWFButtonSound, the DefineButtonSound
 * tag that travels with it. */
#ifndef TULO_BUTTON_H
#define TULO_BUTTON_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One character shown in some of the button's states. */
struct SWFButtonRecord_s {
  byte flags;              /* state bits: up, over, down, hit area */
  unsigned short layer;    /* 0: numbered by the record's position */
  SWFCharacter character;  /* not owned */
  SWFMatrix matrix;        /* owned; the all-zero matrix writes the identity */
  SWFCXform cxform;        /* owned, or null: the empty transform */
  SWFButton button;        /* the button that holds the record */
};

/* A compiled action run on the transitions of its condition field. */
struct actionRecord {
  int flags;        /* the 16-bit condition field */
  SWFAction action; /* owned copy of the host's action */
};

struct SWFButton_s {
  struct SWFCharacter_s character;
  int menuflag;
  int nRecords;
  SWFButtonRecord *records;      /* owned, as are the records */
  int nActions;
  struct actionRecord *actions;  /* owned */
  SWFButtonSound sounds;         /* owned, or null before the first sound */
  SWFOutput out;                 /* the whole body, built at completion */
  int completedVersion;          /* layoutVersion() at completion; 0 before */
};

/* Slots in the order of the DefineButtonSound body. */
enum { SWFBUTTONSOUND_SLOTS = 4 };

struct SWFButtonSound_s {
  struct SWFBlock_s character;  /* the block record, SWF_DEFINEBUTTONSOUND */
  SWFButton button;
  SWFSoundInstance sounds[SWFBUTTONSOUND_SLOTS];  /* owned, or null */
  SWFOutput out;  /* the body, built at completion */
};

/* True for a button record: a DefineButton2 with the button's completion
 * hook. */
BOOL SWFBlock_isButton(SWFBlock block);
/* True for the sound record of a button (made by newSWFButtonSound).  The
 * button owns it: a block list that holds it leaves it alone. */
BOOL SWFBlock_isButtonSound(SWFBlock block);
/* Whether the button's bytes were completed with a layer numbering other
 * than the one a movie of version gives (unnumbered for version 4,
 * numbered above); false before completion. */
BOOL SWFButton_hasOtherLayout(SWFButton button, int version);

#ifdef __cplusplus
}
#endif
#endif
