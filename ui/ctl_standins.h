// Until the formatted-text label exists, FTEXT_STATIC is registered as a STATIC superclass
// that reads its option suffix and shows marked text without its marks, so templates that
// name it open and show their texts.
#pragma once

void CtlRegisterStandIns();
