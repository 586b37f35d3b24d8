// One use of an image on a page: its key, the image view it is shown in and the image kind.
#pragma once

#include <QString>
#include <tuple>

struct PageImageRef {
    QString key;
    QString view; // empty for the image's own view
    int kind = 0; // 0 the image's default kind, 1 original, 2 alpha

    // By key, then kind, then view.
    friend bool operator<(const PageImageRef& a, const PageImageRef& b)
    {
        return std::tie(a.key, a.kind, a.view) < std::tie(b.key, b.kind, b.view);
    }
    friend bool operator==(const PageImageRef& a, const PageImageRef& b)
    {
        return a.key == b.key && a.kind == b.kind && a.view == b.view;
    }
};
