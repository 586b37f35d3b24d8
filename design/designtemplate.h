// A design template: the stored, editable layout of one kind of printed item, versioned (up to
// four versions, each one composition or a horizontal and vertical pair) or layered.
#pragma once

#include "design/cutmarks.h"
#include "design/designinstance.h"
#include "design/designsource.h"

#include <QByteArray>
#include <array>
#include <map>
#include <set>

struct IStorage;
struct ILockBytes;
class QWidget;

// One present version: its main composition, or when split its horizontal and vertical ones.
struct DesignVersionEntry {
    bool split = false;
    ComPtr<zorImage::IImage> main;
    ComPtr<zorImage::IImage> horizontal;
    ComPtr<zorImage::IImage> vertical;
};

// A cached composition of a layer or option.
struct DesignImageEntry {
    enum State : std::int32_t { Loaded = 0, New = 1, Replaced = 2, Deleted = 3 };
    ComPtr<zorImage::IImage> image;
    std::int32_t state = Loaded;
};

enum DesignVersion : int { VersionDefault = 0, VersionPreview = 1, VersionCustomer = 2, VersionCustomize = 3 };

class CDesignTemplate : public CDesignInstance {
public:
    ~CDesignTemplate() override;

    // The ILockBytes over bytes the adapter owns, through which compound files are opened from
    // memory.
    class ByteArrayLockBytes;

    // CDesign
    // The layered flag; a kind that is always layered overrides this, and every test of the
    // flag goes through it.
    bool IsLayered() const override { return m_layered; }
    bool IsVersionSplit(int version) const override;
    bool IsDefaultVersionSplit() const override { return IsVersionSplit(VersionDefault); }
    ComPtr<zorImage::IImage> GetDefaultImage(bool editable) override { return GetVersionImage(VersionDefault, editable); }
    ComPtr<zorImage::IImage> GetVersionImage(int version, bool editable) override;
    ComPtr<zorImage::IImage> GetHorizontalImage(int version, bool editable) override;
    ComPtr<zorImage::IImage> GetDefaultHorizontalImage(bool editable) override { return GetHorizontalImage(VersionDefault, editable); }
    ComPtr<zorImage::IImage> GetVerticalImage(int version, bool editable) override;
    ComPtr<zorImage::IImage> GetDefaultVerticalImage(bool editable) override { return GetVerticalImage(VersionDefault, editable); }
    bool HasVersion(int version) const override { return m_versions.count(version) != 0; }
    void SplitVersion(int version, bool swap) override;
    void JoinVersionHorizontal(int version) override;
    void JoinVersionVertical(int version) override;
    void AddPreviewVersion() override { CopyDefaultVersion(VersionPreview); }
    void RemovePreviewVersion() override { RemoveVersion(VersionPreview); }
    void AddCustomerVersion() override { CopyDefaultVersion(VersionCustomer); }
    void RemoveCustomerVersion() override { RemoveVersion(VersionCustomer); }
    void AddCustomizeVersion() override { CopyDefaultVersion(VersionCustomize); }
    void RemoveCustomizeVersion() override { RemoveVersion(VersionCustomize); }
    CCutMarks& GetCutMarks() override { return m_cutMarks; }

    // CDesignInstance
    bool IsTemplate() const override { return true; }
    bool IsDesignable() const override { return true; }
    bool IsNewDesign() const override { return m_newDesign; }
    void SetCutMarks(const CCutMarks& marks) override;
    DesignSize GetSize() const override { return m_size; }
    void SetSize(const DesignSize& size) override;
    QString AppendLayer(const QString& text1, const QString& text2, const QString& text3) override;
    QString InsertLayer(const QString& before, const QString& text1, const QString& text2, const QString& text3) override;
    QString AddLayerOption(const QString& layer, const QString& text1, const QString& text2, const QString& text3) override;
    std::vector<DesignLayerPtr> GetLayers() const override { return m_layerList; }
    std::vector<DesignLayerOptionPtr> GetLayerOptions(const QString& layer) const override;
    QString GetOptionLayer(const QString& option) const override;
    void RemoveImage(const QString& name) override;
    bool MoveLayerDown(const QString& name) override { return MoveLayer(name, +1); }
    bool MoveLayerUp(const QString& name) override { return MoveLayer(name, -1); }
    ComPtr<zorImage::IImage> GetImage(const QString& name) override;
    ComPtr<zorImage::IImage> CreateBlankImage() const override;
    QString GetLayerText1(const QString& name) const override;
    QString GetLayerText2(const QString& name) const override;
    QString GetLayerText3(const QString& name) const override;
    void SetLayerTexts(const QString& name, const QString& text1, const QString& text2, const QString& text3) override;
    void SetLayerText1(const QString& name, const QString& text) override;
    void SetLayerText3(const QString& name, const QString& text) override;
    bool HasEditLayer() const override { return !m_editLayer.isEmpty(); }
    QString GetEditLayer() const override { return m_editLayer; }
    void SetEditLayer(const QString& name) override;
    void ClearEditLayer() override;
    bool IsLayerOn(const QString& name) const override { return m_layersOn.count(name) != 0; }
    void SetLayerOn(const QString& name, bool on) override;
    void ClearLayers() override;
    QString GetVersionName(int version) const override;
    QString GetHorizontalVersionName(int version) const override;
    QString GetVerticalVersionName(int version) const override;

    // Text elements of the featured and unfeatured subject lists of a composite; the caller owns
    // them.
    ComPtr<zorImage::ITextImage> GetFeaturedTextImage(zorImage::IImage* composite) const;
    ComPtr<zorImage::ITextImage> GetUnfeaturedTextImage(zorImage::IImage* composite) const;

    // The design file.
    void Load(const DesignSource& source, bool editable);
    void New(bool layered);
    void Close();
    bool Save();
    bool SaveAs(QWidget* parent);
    // Save As onto a chosen place (a file source): in place when it is the template's own.
    bool SaveAsSource(const DesignSource& target);
    // Counted access to the root storage: the first call opens it, the last close releases it.
    void OpenStorage();
    void CloseStorage();
    IStorage* GetStorage() const { return m_storage.Get(); }

    // Steps of reading and writing the file.
    void LoadContents(IStorage* root);
    void SaveContents(IStorage* root);
    void SaveContentsTo(IStorage* target, IStorage* source);
    void SaveTo(IStorage* root);
    void SaveCopyTo(IStorage* target, IStorage* source);
    // The header of this template; raises the revision it keeps.
    DesignHeader WriteHeader();
    // "@Layers".
    void ReadDesignLayers(IStorage* root);
    void WriteDesignLayers(IStorage* root, bool readOnly);

    const DesignSource& GetSource() const { return m_source; }
    bool IsOpen() const { return m_open; }
    bool IsEditable() const { return m_editable; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsComponent() const { return m_component; }
    void SetComponent(bool component) { m_component = component; }
    void SetLayered(bool layered) { m_layered = layered; }
    std::int32_t GetRevision() const { return m_revision; }
    const GUID& GetId() const { return m_id; }
    void SetSizeMember(const DesignSize& size) { m_size = size; }
    const std::map<QString, DesignImageEntry>& ImageCache() const { return m_imageCache; }

    QString Description;
    QString Key;
    QString PriceCode;
    QString SizeCode;
    QString LimitCode;
    QString DefaultItem;

protected:
    CDesignTemplate();

    // Composite blocks and legacy packs build from their layers.
    ComPtr<zorImage::IImage> LayeredBaseImage(bool editable);
    ComPtr<zorImage::IImage> LayeredCombinationImage(int index, bool editable);
    ComPtr<zorImage::IImage> LayeredPageImage(int number, bool editable);

private:
    friend class DesignTemplateFiles;
    enum class VersionField { Main, Horizontal, Vertical };

    QString FieldName(int version, VersionField field) const;
    ComPtr<zorImage::IImage> GetVersionField(int version, bool editable, VersionField field);
    ComPtr<zorImage::IImage> LoadVersionImage(const QString& name, bool editable);
    ComPtr<zorImage::IImageStore> OpenImageStore(IStorage* root, bool create) const;
    void CopyDefaultVersion(int target);
    void RemoveVersion(int version);
    void SaveVersionsTo(zorImage::IImageStore* target, zorImage::IImageStore* source);
    ComPtr<zorImage::IImage> LoadStoredImage(const QString& name);
    QString CreateLayer(std::size_t index, const QString& text1, const QString& text2, const QString& text3);
    bool MoveLayer(const QString& name, int step);
    QString LayerText(const QString& name, int which, int line) const;
    void SetLayerTextsOf(const QString& name, const QString* text1, const QString* text2, const QString* text3, int line);
    void SaveLayeredContents(IStorage* root);
    void SaveLayeredContentsTo(IStorage* target, IStorage* source);
    ComPtr<zorImage::ITextImage> SubjectListText(zorImage::IImage* composite, const wchar_t* tag, const QString& defaultText) const;

    DesignSource m_source;
    bool m_layered = false;
    GUID m_id{};
    bool m_component = false;
    std::int32_t m_revision = 0;
    bool m_open = false;
    bool m_newDesign = false;
    bool m_editable = true;
    bool m_readOnly = false;
    CCutMarks m_cutMarks;
    ComPtr<IStorage> m_storage;
    std::int32_t m_storageUses = 0;
    DesignSize m_size;
    QString m_editLayer;
    std::set<QString> m_layersOn;
    std::vector<DesignLayerPtr> m_layerList;
    std::map<QString, DesignLayerPtr> m_layerMap;
    std::map<QString, DesignLayerOptionPtr> m_optionMap;
    std::map<QString, DesignImageEntry> m_imageCache;
    std::map<int, DesignVersionEntry> m_versions;
    // Of a template that is not edited: each composition read by name, which own copies are made from,
    // while the source stays as it was when they were read (for a file: its stamp below).
    std::map<QString, ComPtr<zorImage::IImage>> m_readCompositions;
    std::array<qint64, 6> m_readStamp{};
};
