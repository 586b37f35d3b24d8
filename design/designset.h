// CDesignSet: the designs of one group of kinds in the design library, filed by name and opened
// on first use, with their texts, codes, compositions and the orders in which they are listed.
#pragma once

#include "design/design.h"
#include "design/designsource.h"

#include <QString>
#include <list>
#include <map>
#include <memory>
#include <set>

struct DesignNoCaseLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

// The text that names where a design comes from: a file's path, a stored design's table, key and
// column joined with ":"; for a resource empty, or "rc/" and its name when keyed for the purge.
QString DesignSourceText(const DesignSource& source, bool resourceKey = false);

class CDesignSet {
public:
    struct Entry {
        std::shared_ptr<CDesign> design;
        QString name;
        QString description;
        DesignSource source;
        QString folder;
        QString Key, PriceCode, SizeCode, LimitCode, DefaultItem;
        std::int32_t mode = 0;
    };
    using EntryList = std::list<Entry>;
    enum Order { FilingOrder = 0, DescriptionOrder = 1, FolderOrder = 2 };

    struct Iterator {
        bool valid = false;
        int order = FilingOrder;
        EntryList::iterator position;
        std::multimap<QString, EntryList::iterator, DesignNoCaseLess>::iterator mapPosition;
        QString folder;
        explicit operator bool() const { return valid; }
    };

    bool Contains(const QString& name) const;
    // The entry's design, opened from its source on first use.
    std::shared_ptr<CDesign> GetDesign(const QString& name);
    QString GetDescription(const QString& name) const;
    QString GetKey(const QString& name) const;
    QString GetPriceCode(const QString& name) const;
    QString GetSizeCode(const QString& name) const;
    // The DefaultItem code.
    QString GetEntryText(const QString& name) const;
    QString GetSourceText(const QString& name) const;
    // The path of the design's file; empty for a design that is not read from a file.
    QString GetDesignPath(const QString& name) const;
    // The folder the design was found in, relative to its template folder.
    QString GetFolder(const QString& name) const;
    std::int32_t GetMode(const QString& name) const;

    CCutMarks& GetCutMarks(const QString& name);
    std::vector<std::pair<QString, std::int32_t>> GetComboLayouts(const QString& name);
    LayoutChoice ChooseLayout(const QString& name, const std::vector<LayoutImageSize>& images, const LayoutImageSize& mainImage);
    bool HasPreviewVersion(const QString& name);
    bool HasCustomerVersion(const QString& name);
    bool HasCustomizeVersion(const QString& name);
    bool IsVersionSplit(const QString& name, int version);
    bool IsLayoutCombo(const QString& name);
    bool IsMultiLayout(const QString& name);
    bool IsComponent(const QString& name) const;
    bool IsLegacyPack(const QString& name);

    // Copies of the design's compositions (E_FAIL when it gives none).
    ComPtr<zorImage::IImage> GetImage(const QString& name, bool editable);
    ComPtr<zorImage::IImage> GetOrientedImage(const QString& name, bool horizontal, bool editable);
    ComPtr<zorImage::IImage> GetPageImage(const QString& name, int page, bool editable);
    ComPtr<zorImage::IImage> GetCombinationImage(const QString& name, int index, bool editable);
    ComPtr<zorImage::IImage> GetPreviewImage(const QString& name, bool horizontal, bool editable);
    ComPtr<zorImage::IImage> GetCustomerImage(const QString& name, bool horizontal, bool editable);
    ComPtr<zorImage::IImage> GetCustomizeImage(const QString& name, bool horizontal, bool editable);
    // The composition for that many images: a multi layout's member chosen by its number of holes,
    // else the default form (its vertical form when the default is split by orientation).
    ComPtr<zorImage::IImage> GetImageForCount(const QString& name, bool editable, int count);

    // Key → name for the designs of the folder and its parent folders.
    std::multimap<QString, QString, DesignNoCaseLess> GetNamesInFolderChain(const QString& folder) const;

    Iterator Begin(int order);
    Iterator FindFolder(const QString& folder);
    Iterator Next(const Iterator& it);
    QString GetName(const Iterator& it) const;
    // The first folder after text (ignoring case); empty when there is none.
    QString GetNextFolder(const QString& text) const;

    void Insert(const QString& name, const DesignSource& source, const QString& folder, const QString& description,
                const QString& Key, const QString& PriceCode, const QString& SizeCode, const QString& LimitCode,
                const QString& DefaultItem, std::int32_t mode);
    void Remove(EntryList::iterator entry);
    void Clear();

    int GetCount() const { return int(m_entries.size()); }
    EntryList& Entries() { return m_entries; }
    const EntryList& Entries() const { return m_entries; }

private:
    const Entry& Find(const QString& name, int line) const;
    Entry& Find(const QString& name, int line);
    ComPtr<zorImage::IImage> Copy(const ComPtr<zorImage::IImage>& image, int line) const;
    ComPtr<zorImage::IImage> VersionImage(const QString& name, int version, bool horizontal, bool editable, int line);

    EntryList m_entries;
    std::map<QString, EntryList::iterator, DesignNoCaseLess> m_byName;
    std::multimap<QString, EntryList::iterator, DesignNoCaseLess> m_byFolder;
    std::multimap<QString, EntryList::iterator, DesignNoCaseLess> m_byDescription;
    std::set<QString, DesignNoCaseLess> m_folders;
};
