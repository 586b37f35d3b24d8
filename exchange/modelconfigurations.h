// ModelConfigurations: the column mappings remembered per file layout, newest first, at most 16,
// kept as JSON texts in the settings array "Import File/Model Configuration".
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <memory>

class Fields;
class ImportFileModel;
class QSettings;

using FieldsByType = QMap<int, std::shared_ptr<Fields>>;

class ModelConfigurations {
public:
    static constexpr int kMaximum = 16;

    explicit ModelConfigurations(QSettings& settings);
    // Writes the entries back.
    ~ModelConfigurations();
    ModelConfigurations(const ModelConfigurations&) = delete;
    ModelConfigurations& operator=(const ModelConfigurations&) = delete;

    // False when the key has no entry or its text is no JSON; the model is then untouched.
    bool restore(const QString& key, const FieldsByType& fields, ImportFileModel& model);
    void store(const QString& key, const FieldsByType& fields, const ImportFileModel& model);

    const QList<QPair<QString, QByteArray>>& entries() const { return m_entries; }
    bool contains(const QString& key) { return position(key) >= 0; }
    // The configuration text of a model.
    static QByteArray configurationText(const FieldsByType& fields, const ImportFileModel& model);

private:
    int position(const QString& key);

    QSettings& m_settings;
    QList<QPair<QString, QByteArray>> m_entries;
    std::unique_ptr<QMap<QString, int>> m_index;
};
