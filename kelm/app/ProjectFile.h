// Kelm's project file type: one flattened message per "<name>.Project" file.
#ifndef KELM_PROJECT_FILE_H
#define KELM_PROJECT_FILE_H

extern const char* kProjectType;

#endif // KELM_PROJECT_FILE_H
