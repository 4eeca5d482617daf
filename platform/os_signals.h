// Requests from outside to end the program (SIGTERM, SIGINT, SIGHUP): they are only noted
// here, and the program's own loop ends it the normal way, closing what it has open.
#pragma once

// Installs the handlers; once only.
void OsCatchTermination();
// A request came since the last take; clears it.
bool OsTakeTerminationRequest();
// For the waiting message loop: a descriptor that is readable while a request has not woken
// the loop yet (-1 before OsCatchTermination), and the take of that wake.
int OsTerminationWakeFd();
bool OsTakeTerminationWake();
// Tests: a request as if a signal had come.
void OsTestRequestTermination();
