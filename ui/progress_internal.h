// The two window classes of the progress module register through these.
#pragma once

void ProgressRegisterBar();
void ProgressRegisterRsb();
