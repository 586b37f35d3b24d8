// The job-wide properties of a job file that its properties sheet edits.
#pragma once

#include <QString>

struct JobFileProperties {
    bool indexed = false;      // individual images indexed rather than sequentially numbered
    bool primaryFirst = false; // an object's default primary image is its first
    int importSizeKB = 0;      // 0 leaves imported images at their own size
    int previewSizeKB = 0;
    QString workspace;
};
