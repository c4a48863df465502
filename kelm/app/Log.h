// The diagnostic log: one line per entry in Kelm.log in the user's home folder, written only
// when the program was started with "-debug".
#ifndef KELM_LOG_H
#define KELM_LOG_H

extern bool DO_LOG;

void Log(const char* text);
void Log(char* text);

#endif // KELM_LOG_H
