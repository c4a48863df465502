// Kelm's project file type: one flattened message per "<name>.Project" file.
#ifndef KELM_PROJECT_FILE_H
#define KELM_PROJECT_FILE_H

extern const char* kProjectType;

// Registers the project type in the user's MIME database, with Kelm as the application that
// opens it and "*.Project" as its file names. Failures are survived: the type only helps the
// desktop.
void RegisterProjectType();

#endif // KELM_PROJECT_FILE_H
