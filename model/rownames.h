// RowNames: the names printed beside the rows of subjects on a composite page (First Row, Row Two,
// 3rd Row, ...), from the back row to the front row, with fixed and decorated names.
#pragma once

#include <QString>
#include <QStringList>

struct RowNamesSettings {
    bool On = false;
    // 1 words (Row One), 2 numbers with suffix (1st Row), 3 ordinal words (First Row), other "Row n".
    int Naming = 0;
    // 1 numbers the rows from the front.
    int Order = 0;
    bool BackNameOn = false;
    QString BackName;
    bool FrontNameOn = false;
    QString FrontName;
    bool Override1On = false;
    QString Override1Single;
    bool Override3On = false;
    QString Override3Middle;
    QString ReplaceRow;
    QString Prepend;
    QString Append;
    // Used by the callers that join the names.
    QString Delimiter;
};

class RowNames {
public:
    RowNames() = default;
    explicit RowNames(const RowNamesSettings& settings) : m_settings(settings) {}
    virtual ~RowNames();
    virtual RowNamesSettings GetSettings() const;
    virtual void SetSettings(const RowNamesSettings& settings);

    // The names of n rows from the back to the front; empty when row names are off.
    QStringList GetNames(int rows) const;
    // The generated name of row index i (from 0) by the naming style.
    QString GetRowName(int index) const;

private:
    RowNamesSettings m_settings;
};

// "Row One" ... "Row Nineteen"; a null text outside 0 to 18.
QString CardinalRowName(int index);
// "1st Row", "2nd Row", "11th Row", ...; a null text below 0.
QString NumericOrdinalRowName(int index);
// "First Row" ... "Twentieth Row"; a null text outside 0 to 19.
QString OrdinalRowName(int index);
