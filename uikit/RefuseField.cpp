/*
 * Plays the configured sound, then focuses the field and selects its text so that the next key
 * typed replaces it.
 */
#include "uikit/RefuseField.h"

#include <QLineEdit>

#include "core/Messages.h"
#include "core/Settings.h"

void PlayErrorSound() { PlaySoundNo(ActiveFormatInfo.Sounds[0]); }
void PlayUnexpectedSound() { PlaySoundNo(ActiveFormatInfo.Sounds[4]); }

void RefuseField(QLineEdit* field, Boolean unexpected) {
  if (unexpected) PlayUnexpectedSound();
  else PlayErrorSound();
  field->setFocus();
  field->selectAll();
}
