// Walks a report as the generator's print does, without a printer: its groups and rows as texts.
#pragma once

#include "exchange/reports/reportgenerator.h"

#include <QStringList>
#include <vector>

namespace reporttest {

// A cell as a text: texts as they are, whole numbers, currency in units with four decimals,
// check boxes "[x]" or "[ ]", a blank cell empty.
QString CellText(const VARIANT& value);

// "G title" for each group, "R cell|cell|..." for each row (with " * note" when one is set).
template <class Report>
class Walk : public Report {
public:
    using Report::Report;

    QStringList Lines(bool grouped)
    {
        QStringList lines;
        if (grouped) {
            while (this->NextGroup()) {
                QString title;
                if (!this->GetGroupTitle(title))
                    break;
                lines << QStringLiteral("G ") + title;
                WalkRows(lines);
            }
        } else {
            WalkRows(lines);
        }
        return lines;
    }

private:
    void WalkRows(QStringList& lines)
    {
        QString note;
        while (this->NextRow()) {
            std::vector<Variant> values(this->GetColumns().size());
            note.clear();
            if (!this->GetRow(values, note))
                break;
            QStringList cells;
            for (const Variant& value : values)
                cells << CellText(value);
            lines << QStringLiteral("R ") + cells.join(QLatin1Char('|')) +
                         (note.isEmpty() ? QString() : QStringLiteral(" * ") + note);
        }
    }
};

} // namespace reporttest
