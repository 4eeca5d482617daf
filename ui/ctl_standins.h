// Until the toolkit's own label classes exist, NEWSTATIC and FTEXT_STATIC are registered as
// STATIC superclasses that read their option suffix (and, for FTEXT_STATIC, show marked
// text without its marks), so templates that name them open and show their texts.
#pragma once

void CtlRegisterStandIns();
