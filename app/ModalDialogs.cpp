#include "app/ModalDialogs.h"
