// Constants shared by the resource scripts and the code. Our own header: the scripts
// include it, and so may any C++ file.
#ifndef KW_RESOURCE_IDS_H
#define KW_RESOURCE_IDS_H

/* Message n of the message dialog is string MSG_BASE + n. */
#define MSG_BASE 1000

#endif
