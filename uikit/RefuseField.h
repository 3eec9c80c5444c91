// A dialog's refusal of what was typed into a field: the user's Error or
// Unexpected sound, and the field focused with its text selected.
#pragma once

#include "core/Types.h"

class QLineEdit;

// The user's Error and Unexpected sounds.
void PlayErrorSound();
void PlayUnexpectedSound();
// The field is refused: the sound, the field focused with its text selected.
void RefuseField(QLineEdit* field, Boolean unexpected = false);
