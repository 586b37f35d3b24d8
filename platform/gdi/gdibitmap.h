// GdiBitmap: owns one bitmap handle of the drawing layer and deletes it when it goes.
#pragma once

#include "platform/gdi/gdi.h"

#include <QImage>
#include <utility>

class GdiBitmap {
public:
    GdiBitmap() = default;
    explicit GdiBitmap(HBITMAP bitmap) : m_bitmap(bitmap) {}
    ~GdiBitmap() { DeleteBitmap(); }
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;
    GdiBitmap(GdiBitmap&& other) noexcept : m_bitmap(other.Detach()) {}
    GdiBitmap& operator=(GdiBitmap&& other) noexcept
    {
        if (this != &other)
            Attach(other.Detach());
        return *this;
    }

    HBITMAP Get() const { return m_bitmap; }
    explicit operator bool() const { return m_bitmap != nullptr; }
    // Takes over a handle; the one held before is deleted.
    void Attach(HBITMAP bitmap)
    {
        if (bitmap != m_bitmap)
            DeleteBitmap();
        m_bitmap = bitmap;
    }
    HBITMAP Detach() { return std::exchange(m_bitmap, nullptr); }
    void DeleteBitmap()
    {
        if (m_bitmap)
            DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
    // The pixels, to hand on as a Qt picture.
    QImage ToImage() const { return ImageOfBitmap(m_bitmap); }

private:
    HBITMAP m_bitmap = nullptr;
};
