// KitBinding: the five libraries of the d-lab connection kit, loaded by absolute path from the
// kit folder, the seventeen entry points of "ConnectionKit.dll", the kit's working folder and the
// open batch. The entry points are found by their decorated names; ELF names cannot carry "@",
// so a kit built for this system exports each "@" of the decorated name as "$".
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

struct HBATCH__;
struct HIMAGE__;
struct HJOB__;
using KitText = const unsigned short*;

struct KitEntryPoints {
    int (*SetPathOptions)(KitText, KitText, KitText, KitText, KitText, KitText, KitText, KitText);
    int (*SetConnectionOptions)(KitText, KitText, int, int);
    int (*SetClientOptions)(int, int, KitText, int, KitText, KitText, KitText, bool);
    int (*CheckConnection)(KitText, KitText, int);
    int (*StartCK)();
    int (*StopCK)();
    int (*CreateBatch)(int, int, int, HBATCH__**);
    int (*SetOrderAttyBool)(HBATCH__* const, int, bool);
    int (*SetOrderAttyInt)(HBATCH__* const, int, int);
    int (*SetOrderAttyText)(HBATCH__* const, int, KitText);
    int (*SendBatch)(HBATCH__**);
    int (*DestroyBatch)(HBATCH__**);
    int (*AddImage)(HBATCH__* const, KitText, KitText, KitText, KitText, int, bool, HIMAGE__**);
    int (*AddImageJob)(HIMAGE__* const, int, int, int, int, HJOB__**);
    int (*SetJobAttyInt)(HJOB__* const, int, int);
    int (*SetJobAttyText)(HJOB__* const, int, KitText);
    int (*SendImage)(HIMAGE__* const);
};

class KitBinding {
public:
    static const char* const kLibraries[5];
    static const char* const kSubfolders[8];
    // The decorated names, in table order.
    static const char* const kEntryNames[17];

    KitBinding();
    ~KitBinding();
    KitBinding(const KitBinding&) = delete;
    KitBinding& operator=(const KitBinding&) = delete;

    // folder: "ConnectionKit" beside the plug-in when relative, else the folder itself (absolute).
    void LoadKit(const QString& folder, bool relative, const QString& modulePath);
    void StartKit(const QString& host, std::uint32_t port, int machineNumber, int machineType, const QString& client,
                  const QString& dealer, const QString& application, bool flag);
    void OpenBatch(const QString& document, bool reproMode);
    void SendPrint(int copies, const QString& fileName, const QString& backprint, int surface, int widthMm, int lengthMm);
    void CommitBatch();
    void DiscardBatch();
    void StopKit();
    void UnloadKit();
    QString PictFolder() const;

    bool KitLoaded() const { return m_handles[4] != nullptr; }
    bool BatchOpen() const { return m_batch != nullptr; }
    const QString& WorkFolder() const { return m_work; }

private:
    void CheckLink(const QString& host, const QString& port);
    void PrepareFolders();
    void WriteResourceFile(const char* resource, const QString& fileName);

    void* m_handles[5] = {};
    KitEntryPoints m_kit{};
    QString m_work;
    QString m_folders[8];
    HBATCH__* m_batch = nullptr;
    QString m_host;
    QString m_port;
};

// The kit's attribute files carried by the driver: the bytes of a resource, empty when unknown.
QByteArray FerrowResource(const char* name);
