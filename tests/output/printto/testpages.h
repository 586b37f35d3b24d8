// Pages and settings the print target tests share: a page of one coloured picture that counts its
// renderings, and a clean print profile with a bitmap colour profile and output folder.
#pragma once

#include "output/pages/page.h"

#include <QColor>
#include <QString>
#include <gtest/gtest.h>

class TestPage : public CPage {
public:
    // A page of width x height inches showing one picture of the colour; equal colours give equal
    // pages.
    TestPage(double width, double height, QRgb colour, const QString& description = QStringLiteral("page"));
    DesignSize GetPageSize() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;
    QString GetDescription() override { return description; }
    QString GetObjectNumber() override { return number; }
    QString GetObjectTag() override { return tag; }
    QString GetUniqueName() override { return unique; }
    CCutMarks GetCutMarks() override { return cutMarks; }
    bool IsCacheable() override { return cacheable; }
    void Render(RenderDevice& device, int part, RenderPageContext context) override;

    int units = zorImage::Inches;
    double width;
    double height;
    QString description;
    QString number;
    QString tag;
    QString unique;
    CCutMarks cutMarks;
    bool cacheable = false;
    int renders = 0;

private:
    QRgb m_colour;
    ComPtr<zorImage::IImage> m_image;
};

// Clears the print settings and their profile sections, gives bitmap files an sRGB profile and a
// fresh output folder.
class PrintTargetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The files of the output folder, sorted by name.
    QStringList OutputFiles() const;
    QString folder;
};

// The standard output of a program run with the arguments; empty when it fails.
QString RunTool(const QString& program, const QStringList& arguments);
