// A back end of the tests that records every storage operation it receives, with its arguments,
// and answers what the test told it to.
#pragma once

#include "document/documentimpl.h"
#include "tests/document/describe.h"

#include <QStringList>
#include <any>
#include <map>
#include <string>

class RecordingBackEnd : public CTheDocumentImpl {
public:
    explicit RecordingBackEnd(CTheDocument* document) : CTheDocumentImpl(document) {}

    struct Call {
        std::string name;
        QStringList arguments;
    };
    template <typename T> void SetResult(const std::string& name, const T& value) { m_results[name] = value; }
    const std::vector<Call>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    void EmitFileClosing() { emit fileClosing(); }
    void EmitFileClosed() { emit fileClosed(); }
    void EmitIcmChanged() { emit icmChanged(); }
    using CTheDocumentImpl::RaiseEvent;

protected:
    void Record(const char* name, QStringList arguments) const { m_calls.push_back({name, std::move(arguments)}); }
    template <typename T> T Result(const char* name) const
    {
        auto it = m_results.find(name);
        if (it == m_results.end())
            return T();
        return std::any_cast<T>(it->second);
    }

public:
    bool GetDateTimeInfo(const QString& name, VARIANT* value, int kind) const override
    {
        Record("GetDateTimeInfo", {Describe(name), Describe(value), Describe(kind)});
        return CTheDocumentImpl::GetDateTimeInfo(name, value, kind);
    }
    bool GetJobInfo(const QString& name, VARIANT* value, int kind) const override
    {
        Record("GetJobInfo", {Describe(name), Describe(value), Describe(kind)});
        return CTheDocumentImpl::GetJobInfo(name, value, kind);
    }
    bool GetJobNumberInfo(const QString& name, VARIANT* value, int kind) const override
    {
        Record("GetJobNumberInfo", {Describe(name), Describe(value), Describe(kind)});
        return CTheDocumentImpl::GetJobNumberInfo(name, value, kind);
    }
    bool NewDocument(const QString& path, DWORD flags, const JobAttributes& attributes, bool loadDesigns) override
    {
        Record("NewDocument", {Describe(path), Describe(flags), Describe(attributes), Describe(loadDesigns)});
        return Result<bool>("NewDocument");
    }
    bool OpenJob(const QVariant& jobId, bool readOnly) override
    {
        Record("OpenJob", {Describe(jobId), Describe(readOnly)});
        return Result<bool>("OpenJob");
    }
    bool OpenDocument(const QString& path, DWORD flags) override
    {
        Record("OpenDocument", {Describe(path), Describe(flags)});
        return Result<bool>("OpenDocument");
    }
    bool ReopenDocument(DWORD flags) override
    {
        Record("ReopenDocument", {Describe(flags)});
        return Result<bool>("ReopenDocument");
    }
    bool SaveDocument() override
    {
        Record("SaveDocument", {});
        return CTheDocumentImpl::SaveDocument();
    }
    bool SaveDocumentAs() override
    {
        Record("SaveDocumentAs", {});
        return CTheDocumentImpl::SaveDocumentAs();
    }
    bool CloseDocument() override
    {
        Record("CloseDocument", {});
        return CTheDocumentImpl::CloseDocument();
    }
    bool CompactDocument() override
    {
        Record("CompactDocument", {});
        return CTheDocumentImpl::CompactDocument();
    }
    bool DeleteDocument() override
    {
        Record("DeleteDocument", {});
        return CTheDocumentImpl::DeleteDocument();
    }
    bool SaveCopyAs(const QString& path) override
    {
        Record("SaveCopyAs", {Describe(path)});
        return CTheDocumentImpl::SaveCopyAs(path);
    }
    void SetActive(bool active) override
    {
        Record("SetActive", {Describe(active)});
        return CTheDocumentImpl::SetActive(active);
    }
    void RefreshDocument() override
    {
        Record("RefreshDocument", {});
        return CTheDocumentImpl::RefreshDocument();
    }
    bool SaveModified() override
    {
        Record("SaveModified", {});
        return Result<bool>("SaveModified");
    }
    bool IsOpen() const override
    {
        Record("IsOpen", {});
        return Result<bool>("IsOpen");
    }
    bool IsUntitled() const override
    {
        Record("IsUntitled", {});
        return Result<bool>("IsUntitled");
    }
    bool IsReadOnly() const override
    {
        Record("IsReadOnly", {});
        return Result<bool>("IsReadOnly");
    }
    bool WasConverted() const override
    {
        Record("WasConverted", {});
        return Result<bool>("WasConverted");
    }
    bool IsBusy() const override
    {
        Record("IsBusy", {});
        return Result<bool>("IsBusy");
    }
    bool IsModified() const override
    {
        Record("IsModified", {});
        return Result<bool>("IsModified");
    }
    QString EnsureJobKey() override
    {
        Record("EnsureJobKey", {});
        return Result<QString>("EnsureJobKey");
    }
    QString RenewJobKey() override
    {
        Record("RenewJobKey", {});
        return Result<QString>("RenewJobKey");
    }
    QString GetJobKey() const override
    {
        Record("GetJobKey", {});
        return Result<QString>("GetJobKey");
    }
    QString GetJobGID() const override
    {
        Record("GetJobGID", {});
        return Result<QString>("GetJobGID");
    }
    bool GetMonitorMismatched() const override
    {
        Record("GetMonitorMismatched", {});
        return Result<bool>("GetMonitorMismatched");
    }
    void SetMonitorMismatched(bool monitor) override
    {
        Record("SetMonitorMismatched", {Describe(monitor)});
    }
    QVariant GetJobID() const override
    {
        Record("GetJobID", {});
        return Result<QVariant>("GetJobID");
    }
    QVariantList GetPreviousJobsInCollection(int distance) const override
    {
        Record("GetPreviousJobsInCollection", {Describe(distance)});
        return CTheDocumentImpl::GetPreviousJobsInCollection(distance);
    }
    bool IsImageTypeIndexed(int imageType) const override
    {
        Record("IsImageTypeIndexed", {Describe(imageType)});
        return Result<bool>("IsImageTypeIndexed");
    }
    bool IsPrimaryImageFirst() const override
    {
        Record("IsPrimaryImageFirst", {});
        return Result<bool>("IsPrimaryImageFirst");
    }
    QString GetPathName() const override
    {
        Record("GetPathName", {});
        return Result<QString>("GetPathName");
    }
    QString GetTitle() const override
    {
        Record("GetTitle", {});
        return Result<QString>("GetTitle");
    }
    QString GetFileName() const override
    {
        Record("GetFileName", {});
        return Result<QString>("GetFileName");
    }
    void GetJobCollectionYearSequence(QString& year, int& sequence) const override
    {
        Record("GetJobCollectionYearSequence", {Describe(year), Describe(sequence)});
        return CTheDocumentImpl::GetJobCollectionYearSequence(year, sequence);
    }
    bool IsDatabase() const override
    {
        Record("IsDatabase", {});
        return CTheDocumentImpl::IsDatabase();
    }
    bool SupportsOrderSets() const override
    {
        Record("SupportsOrderSets", {});
        return CTheDocumentImpl::SupportsOrderSets();
    }
    void GetProduct(const QString& productKey, CProduct& product) const override
    {
        Record("GetProduct", {Describe(productKey), Describe(product)});
    }
    void GetOrderedProducts(CProductList& products) const override
    {
        Record("GetOrderedProducts", {Describe(products)});
    }
    void SaveProduct(const CProduct& product) override
    {
        Record("SaveProduct", {Describe(product)});
    }
    void GetOffer(COffer& offer) const override
    {
        Record("GetOffer", {Describe(offer)});
    }
    bool SaveOffer(const COffer& offer, const QString& season, const QString& workspace, const QString& account) override
    {
        Record("SaveOffer", {Describe(offer), Describe(season), Describe(workspace), Describe(account)});
        return Result<bool>("SaveOffer");
    }
    int GetDraftSize(int kind) const override
    {
        Record("GetDraftSize", {Describe(kind)});
        return Result<int>("GetDraftSize");
    }
    bool GetPrimaryImageFirst() const override
    {
        Record("GetPrimaryImageFirst", {});
        return Result<bool>("GetPrimaryImageFirst");
    }
    int GetImageCount(int imageType) const override
    {
        Record("GetImageCount", {Describe(imageType)});
        return Result<int>("GetImageCount");
    }
    CImageRecord GetImageRecord(const CObjectID& image) const override
    {
        Record("GetImageRecord", {Describe(image)});
        return Result<CImageRecord>("GetImageRecord");
    }
    QByteArray GetImageGIDString(const CObjectID& image) const override
    {
        Record("GetImageGIDString", {Describe(image)});
        return Result<QByteArray>("GetImageGIDString");
    }
    CObjectID FindImageByGID(const QByteArray& gid) const override
    {
        Record("FindImageByGID", {Describe(gid)});
        return Result<CObjectID>("FindImageByGID");
    }
    QString EnsureImageKey(const CObjectID& image) override
    {
        Record("EnsureImageKey", {Describe(image)});
        return Result<QString>("EnsureImageKey");
    }
    void SetImageKey(const CObjectID& image, const QString& key) override
    {
        Record("SetImageKey", {Describe(image), Describe(key)});
    }
    QString GetImageKey(const CObjectID& image) const override
    {
        Record("GetImageKey", {Describe(image)});
        return Result<QString>("GetImageKey");
    }
    CObjectID FindImageByKey(const QString& key) const override
    {
        Record("FindImageByKey", {Describe(key)});
        return Result<CObjectID>("FindImageByKey");
    }
    void ReplaceImage(const CObjectID& image, const CImageSource& source) override
    {
        Record("ReplaceImage", {Describe(image), Describe(source)});
    }
    CObjectID AddImage(int imageType, const CImageSource& source, int number) override
    {
        Record("AddImage", {Describe(imageType), Describe(source), Describe(number)});
        return Result<CObjectID>("AddImage");
    }
    CObjectID AddIndexedImage(int imageType, const CImageSource& source, int index) override
    {
        Record("AddIndexedImage", {Describe(imageType), Describe(source), Describe(index)});
        return Result<CObjectID>("AddIndexedImage");
    }
    CObjectID InsertImage(int imageType, const CImageSource& source, int number) override
    {
        Record("InsertImage", {Describe(imageType), Describe(source), Describe(number)});
        return Result<CObjectID>("InsertImage");
    }
    void UpdateImageFile(const CObjectID& image, const QString& file) override
    {
        Record("UpdateImageFile", {Describe(image), Describe(file)});
    }
    void SetImageAlpha(const CObjectID& image, zorImage::IBitmap* alpha, const QString& file) override
    {
        Record("SetImageAlpha", {Describe(image), Describe(alpha), Describe(file)});
    }
    CObjectID CopyImageFrom(CTheDocumentImpl* source, const CObjectID& image, int imageType, int number) override
    {
        Record("CopyImageFrom", {Describe(source), Describe(image), Describe(imageType), Describe(number)});
        return Result<CObjectID>("CopyImageFrom");
    }
    void DeleteImages(const CObjectIDList& images) override
    {
        Record("DeleteImages", {Describe(images)});
    }
    void DeleteImage(const CObjectID& image) override
    {
        Record("DeleteImage", {Describe(image)});
    }
    CObjectID DuplicateImage(const CObjectID& image) override
    {
        Record("DuplicateImage", {Describe(image)});
        return Result<CObjectID>("DuplicateImage");
    }
    bool IsImageDuplicate(const CObjectID& image) const override
    {
        Record("IsImageDuplicate", {Describe(image)});
        return Result<bool>("IsImageDuplicate");
    }
    CObjectIDList GetAllImages() const override
    {
        Record("GetAllImages", {});
        return Result<CObjectIDList>("GetAllImages");
    }
    CObjectIDList GetImages(int imageType) const override
    {
        Record("GetImages", {Describe(imageType)});
        return Result<CObjectIDList>("GetImages");
    }
    bool ImageExists(const CObjectID& image) const override
    {
        Record("ImageExists", {Describe(image)});
        return Result<bool>("ImageExists");
    }
    bool IsValidImageIndex(int imageType, int index) const override
    {
        Record("IsValidImageIndex", {Describe(imageType), Describe(index)});
        return Result<bool>("IsValidImageIndex");
    }
    void SetChromaKeyMode(int mode) override
    {
        Record("SetChromaKeyMode", {Describe(mode)});
        return CTheDocumentImpl::SetChromaKeyMode(mode);
    }
    zorImage::IBitmap* GetImageBitmap(const CObjectID& image, int kind, int budget) override
    {
        Record("GetImageBitmap", {Describe(image), Describe(kind), Describe(budget)});
        return Result<zorImage::IBitmap*>("GetImageBitmap");
    }
    zorImage::IBitmap* GetExternalImage(const CObjectID& image) override
    {
        Record("GetExternalImage", {Describe(image)});
        return Result<zorImage::IBitmap*>("GetExternalImage");
    }
    zorImage::IBitmap* GetImageOriginal(const CObjectID& image) override
    {
        Record("GetImageOriginal", {Describe(image)});
        return Result<zorImage::IBitmap*>("GetImageOriginal");
    }
    zorImage::IBitmap* GetImageOriginalScaled(const CObjectID& image, int budget) override
    {
        Record("GetImageOriginalScaled", {Describe(image), Describe(budget)});
        return Result<zorImage::IBitmap*>("GetImageOriginalScaled");
    }
    ImageFaces GetImageFaces(const CObjectID& image) const override
    {
        Record("GetImageFaces", {Describe(image)});
        return Result<ImageFaces>("GetImageFaces");
    }
    void SetImageFaces(const CObjectID& image, const ImageFaces& faces) override
    {
        Record("SetImageFaces", {Describe(image), Describe(faces)});
    }
    void ClearImageFaces(const CObjectID& image) override
    {
        Record("ClearImageFaces", {Describe(image)});
    }
    int GetImageKnockoutState(const CObjectID& image, QString& message) const override
    {
        Record("GetImageKnockoutState", {Describe(image), Describe(message)});
        return Result<int>("GetImageKnockoutState");
    }
    bool HasImageAlphaData(const CObjectID& image) const override
    {
        Record("HasImageAlphaData", {Describe(image)});
        return Result<bool>("HasImageAlphaData");
    }
    bool HasImageAlpha(const CObjectID& image) const override
    {
        Record("HasImageAlpha", {Describe(image)});
        return Result<bool>("HasImageAlpha");
    }
    int GetImageDefaultKind(const CObjectID& image) const override
    {
        Record("GetImageDefaultKind", {Describe(image)});
        return Result<int>("GetImageDefaultKind");
    }
    void SetImageDefaultKind(const CObjectID& image, int kind) override
    {
        Record("SetImageDefaultKind", {Describe(image), Describe(kind)});
    }
    int GetImageKind(const CObjectID& image, int kind) const override
    {
        Record("GetImageKind", {Describe(image), Describe(kind)});
        return Result<int>("GetImageKind");
    }
    zorImage::IBitmap* GetImageObject(const CObjectID& image, int kind, int code) override
    {
        Record("GetImageObject", {Describe(image), Describe(kind), Describe(code)});
        return Result<zorImage::IBitmap*>("GetImageObject");
    }
    zorImage::IBitmap* GetImageDefaultBitmap(const CObjectID& image, int kind, int code) override
    {
        Record("GetImageDefaultBitmap", {Describe(image), Describe(kind), Describe(code)});
        return Result<zorImage::IBitmap*>("GetImageDefaultBitmap");
    }
    zorImage::IBitmap* GetImageFullObject(const CObjectID& image, int kind) override
    {
        Record("GetImageFullObject", {Describe(image), Describe(kind)});
        return Result<zorImage::IBitmap*>("GetImageFullObject");
    }
    HRESULT CheckImageFile(const CObjectID& image) override
    {
        Record("CheckImageFile", {Describe(image)});
        return Result<HRESULT>("CheckImageFile");
    }
    zorImage::IImage* GetImageKeyedObject(const CObjectID& image, int kind) override
    {
        Record("GetImageKeyedObject", {Describe(image), Describe(kind)});
        return Result<zorImage::IImage*>("GetImageKeyedObject");
    }
    zorImage::IBitmap* GetOriginalImage(const CObjectID& image) override
    {
        Record("GetOriginalImage", {Describe(image)});
        return Result<zorImage::IBitmap*>("GetOriginalImage");
    }
    zorImage::IBitmap* GetAlphaImage(const CObjectID& image) override
    {
        Record("GetAlphaImage", {Describe(image)});
        return Result<zorImage::IBitmap*>("GetAlphaImage");
    }
    int GetImageType(const CObjectID& image) const override
    {
        Record("GetImageType", {Describe(image)});
        return Result<int>("GetImageType");
    }
    QSize GetImageSize(const CObjectID& image, int flags) override
    {
        Record("GetImageSize", {Describe(image), Describe(flags)});
        return Result<QSize>("GetImageSize");
    }
    bool IsImageWithoutThumbnail(const CObjectID& image) const override
    {
        Record("IsImageWithoutThumbnail", {Describe(image)});
        return Result<bool>("IsImageWithoutThumbnail");
    }
    bool IsImageSpecial(const CObjectID& image) const override
    {
        Record("IsImageSpecial", {Describe(image)});
        return Result<bool>("IsImageSpecial");
    }
    bool SetImageMask(const CObjectID& image, const QString& file, const QString* maskFile) override
    {
        Record("SetImageMask", {Describe(image), Describe(file), maskFile ? Describe(*maskFile) : Describe(maskFile)});
        return Result<bool>("SetImageMask");
    }
    QStringList GetImagePaths(const CObjectID& image, int flags) const override
    {
        Record("GetImagePaths", {Describe(image), Describe(flags)});
        return Result<QStringList>("GetImagePaths");
    }
    CObjectID FindImageByName(const QString& name) const override
    {
        Record("FindImageByName", {Describe(name)});
        return Result<CObjectID>("FindImageByName");
    }
    int GetImageIndex(const CObjectID& image) const override
    {
        Record("GetImageIndex", {Describe(image)});
        return Result<int>("GetImageIndex");
    }
    CObjectID GetImageAt(int imageType, int index) const override
    {
        Record("GetImageAt", {Describe(imageType), Describe(index)});
        return Result<CObjectID>("GetImageAt");
    }
    ImageViewSets GetImageViewSets() const override
    {
        Record("GetImageViewSets", {});
        return Result<ImageViewSets>("GetImageViewSets");
    }
    CObjectID AddImageViewSet(const QString& code) override
    {
        Record("AddImageViewSet", {Describe(code)});
        return Result<CObjectID>("AddImageViewSet");
    }
    void SetImageViewSetCode(const CObjectID& viewSet, const QString& code) override
    {
        Record("SetImageViewSetCode", {Describe(viewSet), Describe(code)});
    }
    void DeleteImageViewSet(const CObjectID& viewSet) override
    {
        Record("DeleteImageViewSet", {Describe(viewSet)});
    }
    CropScale GetImageViewCombined(const CObjectID& image, const CObjectID& viewSet) const override
    {
        Record("GetImageViewCombined", {Describe(image), Describe(viewSet)});
        return Result<CropScale>("GetImageViewCombined");
    }
    CropScale GetImageView(const CObjectID& image, const CObjectID& viewSet) const override
    {
        Record("GetImageView", {Describe(image), Describe(viewSet)});
        return Result<CropScale>("GetImageView");
    }
    ColorCorrection GetImageColorCorrection(const CObjectID& image) const override
    {
        Record("GetImageColorCorrection", {Describe(image)});
        return Result<ColorCorrection>("GetImageColorCorrection");
    }
    void GetImageProcessing(const CObjectID& image, CImageProcessing& processing) const override
    {
        Record("GetImageProcessing", {Describe(image), Describe(processing)});
    }
    CChromaKey GetImageChromaKey(const CObjectID& image) const override
    {
        Record("GetImageChromaKey", {Describe(image)});
        return Result<CChromaKey>("GetImageChromaKey");
    }
    int GetImageRotate(const CObjectID& image) const override
    {
        Record("GetImageRotate", {Describe(image)});
        return Result<int>("GetImageRotate");
    }
    ImageMarks GetImageMarks(const CObjectID& image) const override
    {
        Record("GetImageMarks", {Describe(image)});
        return Result<ImageMarks>("GetImageMarks");
    }
    void SetImageCrop(const CObjectID& image, const CropScale& crop) override
    {
        Record("SetImageCrop", {Describe(image), Describe(crop)});
    }
    void SetImagesCrop(const CObjectIDList& images, const CropScale& crop) override
    {
        Record("SetImagesCrop", {Describe(images), Describe(crop)});
    }
    void SetImageView(const CObjectID& image, const CObjectID& viewSet, const CropScale& crop) override
    {
        Record("SetImageView", {Describe(image), Describe(viewSet), Describe(crop)});
    }
    void SetImagesView(const CObjectIDList& images, const CObjectID& viewSet, const CropScale& crop) override
    {
        Record("SetImagesView", {Describe(images), Describe(viewSet), Describe(crop)});
    }
    void SetImageColorCorrection(const CObjectID& image, const ColorCorrection& correction) override
    {
        Record("SetImageColorCorrection", {Describe(image), Describe(correction)});
    }
    void SetImagesColorCorrection(const CObjectIDList& images, const ColorCorrection& correction) override
    {
        Record("SetImagesColorCorrection", {Describe(images), Describe(correction)});
    }
    void SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey) override
    {
        Record("SetImageChromaKey", {Describe(image), Describe(chromaKey)});
    }
    void SetImagesChromaKey(const CObjectIDList& images, const CChromaKey& chromaKey) override
    {
        Record("SetImagesChromaKey", {Describe(images), Describe(chromaKey)});
    }
    void SetImageRotate(const CObjectID& image, int rotate) override
    {
        Record("SetImageRotate", {Describe(image), Describe(rotate)});
    }
    void SetImagesRotate(const CObjectIDList& images, int rotate) override
    {
        Record("SetImagesRotate", {Describe(images), Describe(rotate)});
    }
    void SetImageMarks(const CObjectID& image, const ImageMarks& marks) override
    {
        Record("SetImageMarks", {Describe(image), Describe(marks)});
    }
    bool IsImageOff(const CObjectID& image) const override
    {
        Record("IsImageOff", {Describe(image)});
        return Result<bool>("IsImageOff");
    }
    void SetImageOff(const CObjectID& image, bool on) override
    {
        Record("SetImageOff", {Describe(image), Describe(on)});
    }
    bool IsImageTagged(const CObjectID& image) const override
    {
        Record("IsImageTagged", {Describe(image)});
        return Result<bool>("IsImageTagged");
    }
    void SetImageTagged(const CObjectID& image, bool on) override
    {
        Record("SetImageTagged", {Describe(image), Describe(on)});
    }
    bool IsImageInLab(const CObjectID& image) const override
    {
        Record("IsImageInLab", {Describe(image)});
        return Result<bool>("IsImageInLab");
    }
    void SetImageInLab(const CObjectID& image, bool on) override
    {
        Record("SetImageInLab", {Describe(image), Describe(on)});
    }
    bool IsImagePreference0(const CObjectID& image) const override
    {
        Record("IsImagePreference0", {Describe(image)});
        return Result<bool>("IsImagePreference0");
    }
    void SetImagePreference0(const CObjectID& image) override
    {
        Record("SetImagePreference0", {Describe(image)});
    }
    bool IsImagePreference1(const CObjectID& image) const override
    {
        Record("IsImagePreference1", {Describe(image)});
        return Result<bool>("IsImagePreference1");
    }
    void SetImagePreference1(const CObjectID& image) override
    {
        Record("SetImagePreference1", {Describe(image)});
    }
    bool IsImagePreference2(const CObjectID& image) const override
    {
        Record("IsImagePreference2", {Describe(image)});
        return Result<bool>("IsImagePreference2");
    }
    void SetImagePreference2(const CObjectID& image) override
    {
        Record("SetImagePreference2", {Describe(image)});
    }
    bool IsImagePreference3(const CObjectID& image) const override
    {
        Record("IsImagePreference3", {Describe(image)});
        return Result<bool>("IsImagePreference3");
    }
    void SetImagePreference3(const CObjectID& image) override
    {
        Record("SetImagePreference3", {Describe(image)});
    }
    bool IsImageThumbnailMissing(const CObjectID& image, int kind) const override
    {
        Record("IsImageThumbnailMissing", {Describe(image), Describe(kind)});
        return Result<bool>("IsImageThumbnailMissing");
    }
    QString GetImageFile(const CObjectID& image) const override
    {
        Record("GetImageFile", {Describe(image)});
        return Result<QString>("GetImageFile");
    }
    QString GetImageFullPath(const CObjectID& image, int kind) const override
    {
        Record("GetImageFullPath", {Describe(image), Describe(kind)});
        return Result<QString>("GetImageFullPath");
    }
    void CreateImageThumbnails(const CObjectIDList& images) override
    {
        Record("CreateImageThumbnails", {Describe(images)});
    }
    void RewriteImageFile(const CObjectID& image) override
    {
        Record("RewriteImageFile", {Describe(image)});
    }
    QString GetKnockoutUnavailableReason() const override
    {
        Record("GetKnockoutUnavailableReason", {});
        return Result<QString>("GetKnockoutUnavailableReason");
    }
    KnockoutProviderPtr GetKnockoutProvider() override
    {
        Record("GetKnockoutProvider", {});
        return Result<KnockoutProviderPtr>("GetKnockoutProvider");
    }
    void SetImageOrientation(const CObjectID& image, const ImageOrientation& orientation) override
    {
        Record("SetImageOrientation", {Describe(image), Describe(orientation)});
    }
    TextSet GetSubjectPoses() const override
    {
        Record("GetSubjectPoses", {});
        return Result<TextSet>("GetSubjectPoses");
    }
    TextSet GetFamilyPoses() const override
    {
        Record("GetFamilyPoses", {});
        return Result<TextSet>("GetFamilyPoses");
    }
    TextSet GetFolderPoses() const override
    {
        Record("GetFolderPoses", {});
        return Result<TextSet>("GetFolderPoses");
    }
    TextSet GetImagePose(const CObjectID& image) const override
    {
        Record("GetImagePose", {Describe(image)});
        return Result<TextSet>("GetImagePose");
    }
    void SetImagePose(const CObjectID& image, const QString& pose) override
    {
        Record("SetImagePose", {Describe(image), Describe(pose)});
    }
    void ClearImagePose(const CObjectID& image) override
    {
        Record("ClearImagePose", {Describe(image)});
    }
    void SetImagePrimary(const CObjectID& image) override
    {
        Record("SetImagePrimary", {Describe(image)});
    }
    bool IsImageMaskOn(const CObjectID& image) const override
    {
        Record("IsImageMaskOn", {Describe(image)});
        return Result<bool>("IsImageMaskOn");
    }
    void SetImageMaskOn(const CObjectID& image, bool on) override
    {
        Record("SetImageMaskOn", {Describe(image), Describe(on)});
    }
    void SetImageMaskID(const CObjectID& image, const CObjectID& mask) override
    {
        Record("SetImageMaskID", {Describe(image), Describe(mask)});
    }
    CObjectID GetImageMaskID(const CObjectID& image) const override
    {
        Record("GetImageMaskID", {Describe(image)});
        return Result<CObjectID>("GetImageMaskID");
    }
    void ClearImageMask(const CObjectID& image) override
    {
        Record("ClearImageMask", {Describe(image)});
    }
    zorImage::IBitmap* GetImageMaskBitmap(const CObjectID& image, int option) override
    {
        Record("GetImageMaskBitmap", {Describe(image), Describe(option)});
        return Result<zorImage::IBitmap*>("GetImageMaskBitmap");
    }
    bool IsImageBackgroundOn(const CObjectID& image) const override
    {
        Record("IsImageBackgroundOn", {Describe(image)});
        return Result<bool>("IsImageBackgroundOn");
    }
    void SetImageBackgroundOn(const CObjectID& image, bool on) override
    {
        Record("SetImageBackgroundOn", {Describe(image), Describe(on)});
    }
    void SetImageBackgroundID(const CObjectID& image, const CObjectID& background) override
    {
        Record("SetImageBackgroundID", {Describe(image), Describe(background)});
    }
    CObjectID GetImageBackgroundID(const CObjectID& image) const override
    {
        Record("GetImageBackgroundID", {Describe(image)});
        return Result<CObjectID>("GetImageBackgroundID");
    }
    void ClearImageBackground(const CObjectID& image) override
    {
        Record("ClearImageBackground", {Describe(image)});
    }
    void AddImageRetouch(const CObjectID& image, const QString& retouch) override
    {
        Record("AddImageRetouch", {Describe(image), Describe(retouch)});
    }
    bool IsImageRetouched(const CObjectID& image) const override
    {
        Record("IsImageRetouched", {Describe(image)});
        return Result<bool>("IsImageRetouched");
    }
    CDetailsSetup GetDetailFields() const override
    {
        Record("GetDetailFields", {});
        return Result<CDetailsSetup>("GetDetailFields");
    }
    void SetFileDetailFields(const CDetailsFields& fields) override
    {
        Record("SetFileDetailFields", {Describe(fields)});
    }
    void SetFolderDetailFields(const CDetailsFields& fields) override
    {
        Record("SetFolderDetailFields", {Describe(fields)});
    }
    void SetItemDetailFields(const CDetailsFields& fields) override
    {
        Record("SetItemDetailFields", {Describe(fields)});
    }
    void SetFamilyDetailFields(const CDetailsFields& fields) override
    {
        Record("SetFamilyDetailFields", {Describe(fields)});
    }
    void SetImageDetailFields(const CDetailsFields& fields) override
    {
        Record("SetImageDetailFields", {Describe(fields)});
    }
    void SetFolderAsTags(const CDetailsTags& tags) override
    {
        Record("SetFolderAsTags", {Describe(tags)});
    }
    void SetItemAsTags(const CDetailsTags& tags) override
    {
        Record("SetItemAsTags", {Describe(tags)});
    }
    void SetFamilyAsTags(const CDetailsTags& tags) override
    {
        Record("SetFamilyAsTags", {Describe(tags)});
    }
    void SetImageAsTags(const CDetailsTags& tags) override
    {
        Record("SetImageAsTags", {Describe(tags)});
    }
    QString GetSubjectIdentityField() const override
    {
        Record("GetSubjectIdentityField", {});
        return CTheDocumentImpl::GetSubjectIdentityField();
    }
    QString GetFamilyIdentityField() const override
    {
        Record("GetFamilyIdentityField", {});
        return CTheDocumentImpl::GetFamilyIdentityField();
    }
    QString GetFolderIdentityField() const override
    {
        Record("GetFolderIdentityField", {});
        return CTheDocumentImpl::GetFolderIdentityField();
    }
    void SetSubjectIdentityField(const QString& field) override
    {
        Record("SetSubjectIdentityField", {Describe(field)});
        return CTheDocumentImpl::SetSubjectIdentityField(field);
    }
    void SetFamilyIdentityField(const QString& field) override
    {
        Record("SetFamilyIdentityField", {Describe(field)});
        return CTheDocumentImpl::SetFamilyIdentityField(field);
    }
    void SetFolderIdentityField(const QString& field) override
    {
        Record("SetFolderIdentityField", {Describe(field)});
        return CTheDocumentImpl::SetFolderIdentityField(field);
    }
    bool EditDetailFields(QWidget* parent) override
    {
        Record("EditDetailFields", {Describe(parent)});
        return Result<bool>("EditDetailFields");
    }
    CDetailsValues GetImageDetails(const CObjectID& image) const override
    {
        Record("GetImageDetails", {Describe(image)});
        return Result<CDetailsValues>("GetImageDetails");
    }
    Variant GetImageDetail(const CObjectID& image, const CObjectID& field) const override
    {
        Record("GetImageDetail", {Describe(image), Describe(field)});
        return Result<Variant>("GetImageDetail");
    }
    void SetImageDetails(const CObjectID& image, const CDetailsValues& values) override
    {
        Record("SetImageDetails", {Describe(image), Describe(values)});
    }
    void SetImageDetail(const CObjectID& image, const CObjectID& field, const VARIANT& value) override
    {
        Record("SetImageDetail", {Describe(image), Describe(field), Describe(value)});
    }
    void SetImageExtra(const CObjectID& image, const CDetailsField& field, const VARIANT& value) override
    {
        Record("SetImageExtra", {Describe(image), Describe(field), Describe(value)});
    }
    CObjectDetails GetImageExtras(const CObjectID& image) const override
    {
        Record("GetImageExtras", {Describe(image)});
        return Result<CObjectDetails>("GetImageExtras");
    }
    void SetImageFolder(const CObjectID& image, const CObjectID& folder) override
    {
        Record("SetImageFolder", {Describe(image), Describe(folder)});
    }
    bool HasImageFolder(const CObjectID& image) const override
    {
        Record("HasImageFolder", {Describe(image)});
        return Result<bool>("HasImageFolder");
    }
    CObjectID GetImageFolder(const CObjectID& image) const override
    {
        Record("GetImageFolder", {Describe(image)});
        return Result<CObjectID>("GetImageFolder");
    }
    CObjectIDList GetImagesOfFolder(const CObjectID& folder) const override
    {
        Record("GetImagesOfFolder", {Describe(folder)});
        return Result<CObjectIDList>("GetImagesOfFolder");
    }
    void SetFolderImage(const CObjectID& folder, const CObjectID& image) override
    {
        Record("SetFolderImage", {Describe(folder), Describe(image)});
    }
    bool HasFolderImage(const CObjectID& folder) const override
    {
        Record("HasFolderImage", {Describe(folder)});
        return Result<bool>("HasFolderImage");
    }
    CObjectID GetFolderImage(const CObjectID& folder) const override
    {
        Record("GetFolderImage", {Describe(folder)});
        return Result<CObjectID>("GetFolderImage");
    }
    bool IsImageFolderImage(const CObjectID& image) const override
    {
        Record("IsImageFolderImage", {Describe(image)});
        return Result<bool>("IsImageFolderImage");
    }
    CObjectID GetFolderOfFolderImage(const CObjectID& image) const override
    {
        Record("GetFolderOfFolderImage", {Describe(image)});
        return Result<CObjectID>("GetFolderOfFolderImage");
    }
    CDetailsValues GetJobDetails() const override
    {
        Record("GetJobDetails", {});
        return Result<CDetailsValues>("GetJobDetails");
    }
    void SetJobDetails(const CDetailsValues& values) override
    {
        Record("SetJobDetails", {Describe(values)});
    }
    void SetJobDetail(const CObjectID& field, const VARIANT& value) override
    {
        Record("SetJobDetail", {Describe(field), Describe(value)});
    }
    TextSet GetJobTags() const override
    {
        Record("GetJobTags", {});
        return Result<TextSet>("GetJobTags");
    }
    void SetJobTags(const TextSet& tags) override
    {
        Record("SetJobTags", {Describe(tags)});
    }
    CObjectID CreateFolder(const CObjectID& parent, const QString& name, const CDetailsValues& values, const QString& key) override
    {
        Record("CreateFolder", {Describe(parent), Describe(name), Describe(values), Describe(key)});
        return Result<CObjectID>("CreateFolder");
    }
    void DeleteFolder(const CObjectID& folder) override
    {
        Record("DeleteFolder", {Describe(folder)});
    }
    void SetFolderParent(const CObjectID& folder, const CObjectID& parent) override
    {
        Record("SetFolderParent", {Describe(folder), Describe(parent)});
    }
    bool IsFolderChangeAllowed(const CObjectID& folder) const override
    {
        Record("IsFolderChangeAllowed", {Describe(folder)});
        return Result<bool>("IsFolderChangeAllowed");
    }
    bool IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const override
    {
        Record("IsSubfolderOf", {Describe(folder), Describe(parent)});
        return Result<bool>("IsSubfolderOf");
    }
    CObjectIDList GetFolders() const override
    {
        Record("GetFolders", {});
        return Result<CObjectIDList>("GetFolders");
    }
    bool FolderExists(const CObjectID& folder) const override
    {
        Record("FolderExists", {Describe(folder)});
        return Result<bool>("FolderExists");
    }
    CObjectIDList GetChildFolders(const CObjectID& parent) const override
    {
        Record("GetChildFolders", {Describe(parent)});
        return Result<CObjectIDList>("GetChildFolders");
    }
    CObjectID GetFolderParent(const CObjectID& folder) const override
    {
        Record("GetFolderParent", {Describe(folder)});
        return Result<CObjectID>("GetFolderParent");
    }
    CObjectIDList GetTopFolders() const override
    {
        Record("GetTopFolders", {});
        return Result<CObjectIDList>("GetTopFolders");
    }
    CFolderRecord GetFolder(const CObjectID& folder) const override
    {
        Record("GetFolder", {Describe(folder)});
        return Result<CFolderRecord>("GetFolder");
    }
    QByteArray GetFolderGIDString(const CObjectID& folder) const override
    {
        Record("GetFolderGIDString", {Describe(folder)});
        return Result<QByteArray>("GetFolderGIDString");
    }
    CObjectID FindFolderByGID(const QByteArray& gid) const override
    {
        Record("FindFolderByGID", {Describe(gid)});
        return Result<CObjectID>("FindFolderByGID");
    }
    QString GetFolderIdentifier(const CObjectID& folder) const override
    {
        Record("GetFolderIdentifier", {Describe(folder)});
        return Result<QString>("GetFolderIdentifier");
    }
    void SetFolderIdentifier(const CObjectID& folder, const QString& identifier) override
    {
        Record("SetFolderIdentifier", {Describe(folder), Describe(identifier)});
    }
    QString EnsureFolderKey(const CObjectID& folder) override
    {
        Record("EnsureFolderKey", {Describe(folder)});
        return Result<QString>("EnsureFolderKey");
    }
    void SetFolderKey(const CObjectID& folder, const QString& key) override
    {
        Record("SetFolderKey", {Describe(folder), Describe(key)});
    }
    QString GetFolderKey(const CObjectID& folder) const override
    {
        Record("GetFolderKey", {Describe(folder)});
        return Result<QString>("GetFolderKey");
    }
    CObjectID FindFolderByKey(const QString& key) const override
    {
        Record("FindFolderByKey", {Describe(key)});
        return Result<CObjectID>("FindFolderByKey");
    }
    CObjectID FindFolderByIdentifier(const QString& identifier) const override
    {
        Record("FindFolderByIdentifier", {Describe(identifier)});
        return Result<CObjectID>("FindFolderByIdentifier");
    }
    QString GetFolderName(const CObjectID& folder) const override
    {
        Record("GetFolderName", {Describe(folder)});
        return Result<QString>("GetFolderName");
    }
    CDetailsValues GetFolderDetails(const CObjectID& folder) const override
    {
        Record("GetFolderDetails", {Describe(folder)});
        return Result<CDetailsValues>("GetFolderDetails");
    }
    Variant GetFolderDetail(const CObjectID& folder, const CObjectID& field) const override
    {
        Record("GetFolderDetail", {Describe(folder), Describe(field)});
        return Result<Variant>("GetFolderDetail");
    }
    void SetFolderName(const CObjectID& folder, const QString& name) override
    {
        Record("SetFolderName", {Describe(folder), Describe(name)});
    }
    void SetFolderLabel(const CObjectID& folder, const QString& label) override
    {
        Record("SetFolderLabel", {Describe(folder), Describe(label)});
    }
    void SetFolderDetails(const CObjectID& folder, const CDetailsValues& values) override
    {
        Record("SetFolderDetails", {Describe(folder), Describe(values)});
    }
    void SetFolderDetail(const CObjectID& folder, const CObjectID& field, const VARIANT& value) override
    {
        Record("SetFolderDetail", {Describe(folder), Describe(field), Describe(value)});
    }
    TextSet GetFolderTags(const CObjectID& folder) const override
    {
        Record("GetFolderTags", {Describe(folder)});
        return Result<TextSet>("GetFolderTags");
    }
    void SetFolderTags(const CObjectID& folder, const TextSet& tags) override
    {
        Record("SetFolderTags", {Describe(folder), Describe(tags)});
    }
    void SetFolderExcludeOnline(const CObjectID& folder, DWORD flags) override
    {
        Record("SetFolderExcludeOnline", {Describe(folder), Describe(flags)});
    }
    DWORD GetFolderExcludeOnline(const CObjectID& folder) const override
    {
        Record("GetFolderExcludeOnline", {Describe(folder)});
        return Result<DWORD>("GetFolderExcludeOnline");
    }
    void SetFolderPresentOnline(const CObjectID& folder, DWORD flags) override
    {
        Record("SetFolderPresentOnline", {Describe(folder), Describe(flags)});
    }
    DWORD GetFolderPresentOnline(const CObjectID& folder) const override
    {
        Record("GetFolderPresentOnline", {Describe(folder)});
        return Result<DWORD>("GetFolderPresentOnline");
    }
    bool FolderHasMatchedImages(const CObjectID& folder) const override
    {
        Record("FolderHasMatchedImages", {Describe(folder)});
        return Result<bool>("FolderHasMatchedImages");
    }
    ImageStatus GetFolderImageStatus(const CObjectID& folder) const override
    {
        Record("GetFolderImageStatus", {Describe(folder)});
        return Result<ImageStatus>("GetFolderImageStatus");
    }
    CObjectID GetFolderPrimaryImage(const CObjectID& folder) const override
    {
        Record("GetFolderPrimaryImage", {Describe(folder)});
        return Result<CObjectID>("GetFolderPrimaryImage");
    }
    CObjectIDList GetFolderImages(const CObjectID& folder) const override
    {
        Record("GetFolderImages", {Describe(folder)});
        return Result<CObjectIDList>("GetFolderImages");
    }
    void ClearFolderPrimary(const CObjectID& folder) override
    {
        Record("ClearFolderPrimary", {Describe(folder)});
    }
    TextSet GetFolderImagePoses(const CObjectID& folder) const override
    {
        Record("GetFolderImagePoses", {Describe(folder)});
        return Result<TextSet>("GetFolderImagePoses");
    }
    CObjectID GetFolderImageByPose(const CObjectID& folder, const QString& pose) const override
    {
        Record("GetFolderImageByPose", {Describe(folder), Describe(pose)});
        return Result<CObjectID>("GetFolderImageByPose");
    }
    CObjectID CreateSubjectDefault(const CObjectID& folder) override
    {
        Record("CreateSubjectDefault", {Describe(folder)});
        return Result<CObjectID>("CreateSubjectDefault");
    }
    void AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key) override
    {
        Record("AddSubjectWithId", {Describe(subject), Describe(folder), Describe(label), Describe(values), Describe(key)});
    }
    CObjectID CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key) override
    {
        Record("CreateSubject", {Describe(folder), Describe(label), Describe(values), Describe(key)});
        return Result<CObjectID>("CreateSubject");
    }
    void AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder) override
    {
        Record("AddSubjectToFolder", {Describe(subject), Describe(folder)});
    }
    bool IsSubjectInFolder(const CObjectID& subject, const CObjectID& folder) const override
    {
        Record("IsSubjectInFolder", {Describe(subject), Describe(folder)});
        return Result<bool>("IsSubjectInFolder");
    }
    void RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder) override
    {
        Record("RemoveSubjectFromFolder", {Describe(subject), Describe(folder)});
    }
    CObjectIDList GetSubjectFolders(const CObjectID& subject) const override
    {
        Record("GetSubjectFolders", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectFolders");
    }
    void AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship) override
    {
        Record("AddSubjectRelationship", {Describe(subject), Describe(folder), Describe(relationship)});
    }
    void SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship) override
    {
        Record("SetSubjectRelationship", {Describe(subject), Describe(folder), Describe(relationship)});
    }
    bool HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const override
    {
        Record("HasSubjectRelationship", {Describe(subject), Describe(folder)});
        return Result<bool>("HasSubjectRelationship");
    }
    QString GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const override
    {
        Record("GetSubjectRelationship", {Describe(subject), Describe(folder)});
        return Result<QString>("GetSubjectRelationship");
    }
    void RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder) override
    {
        Record("RemoveSubjectRelationship", {Describe(subject), Describe(folder)});
    }
    void ClearSubjectRelationships(const CObjectID& subject) override
    {
        Record("ClearSubjectRelationships", {Describe(subject)});
    }
    CObjectIDList GetSubjectRelationshipFolders(const CObjectID& subject) const override
    {
        Record("GetSubjectRelationshipFolders", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectRelationshipFolders");
    }
    void DeleteSubject(const CObjectID& subject) override
    {
        Record("DeleteSubject", {Describe(subject)});
    }
    CObjectIDList GetSubjects() const override
    {
        Record("GetSubjects", {});
        return Result<CObjectIDList>("GetSubjects");
    }
    CObjectIDList GetFolderSubjects(const CObjectID& folder) const override
    {
        Record("GetFolderSubjects", {Describe(folder)});
        return Result<CObjectIDList>("GetFolderSubjects");
    }
    CObjectIDList GetSubjectsInFolder(const CObjectID& folder) const override
    {
        Record("GetSubjectsInFolder", {Describe(folder)});
        return Result<CObjectIDList>("GetSubjectsInFolder");
    }
    CObjectIDList GetFolderRelationships(const CObjectID& folder) const override
    {
        Record("GetFolderRelationships", {Describe(folder)});
        return Result<CObjectIDList>("GetFolderRelationships");
    }
    CObjectIDList GetSubjectsWithoutFolder() const override
    {
        Record("GetSubjectsWithoutFolder", {});
        return Result<CObjectIDList>("GetSubjectsWithoutFolder");
    }
    bool SubjectExists(const CObjectID& subject) const override
    {
        Record("SubjectExists", {Describe(subject)});
        return Result<bool>("SubjectExists");
    }
    void SetSubjectFlag(const CObjectID& subject, bool value) override
    {
        Record("SetSubjectFlag", {Describe(subject), Describe(value)});
    }
    bool GetSubjectFlag(const CObjectID& subject) const override
    {
        Record("GetSubjectFlag", {Describe(subject)});
        return Result<bool>("GetSubjectFlag");
    }
    CSubjectRecord GetSubject(const CObjectID& subject) const override
    {
        Record("GetSubject", {Describe(subject)});
        return Result<CSubjectRecord>("GetSubject");
    }
    QByteArray GetSubjectGIDString(const CObjectID& subject) const override
    {
        Record("GetSubjectGIDString", {Describe(subject)});
        return Result<QByteArray>("GetSubjectGIDString");
    }
    CObjectID FindSubjectByGID(const QByteArray& gid) const override
    {
        Record("FindSubjectByGID", {Describe(gid)});
        return Result<CObjectID>("FindSubjectByGID");
    }
    QString GetSubjectIdentifier(const CObjectID& subject) const override
    {
        Record("GetSubjectIdentifier", {Describe(subject)});
        return Result<QString>("GetSubjectIdentifier");
    }
    void SetSubjectIdentifier(const CObjectID& subject, const QString& identifier) override
    {
        Record("SetSubjectIdentifier", {Describe(subject), Describe(identifier)});
    }
    void SetSubjectKey(const CObjectID& subject, const QString& key) override
    {
        Record("SetSubjectKey", {Describe(subject), Describe(key)});
    }
    QString GetSubjectKey(const CObjectID& subject) const override
    {
        Record("GetSubjectKey", {Describe(subject)});
        return Result<QString>("GetSubjectKey");
    }
    CObjectID FindSubjectByKey(const QString& key) const override
    {
        Record("FindSubjectByKey", {Describe(key)});
        return Result<CObjectID>("FindSubjectByKey");
    }
    CObjectID FindSubjectByIdentifier(const QString& identifier) const override
    {
        Record("FindSubjectByIdentifier", {Describe(identifier)});
        return Result<CObjectID>("FindSubjectByIdentifier");
    }
    QString GetSubjectName(const CObjectID& subject) const override
    {
        Record("GetSubjectName", {Describe(subject)});
        return Result<QString>("GetSubjectName");
    }
    CObjectIDList FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const override
    {
        Record("FindSubjectsByLabelInFolder", {Describe(label), Describe(folder)});
        return Result<CObjectIDList>("FindSubjectsByLabelInFolder");
    }
    CObjectIDList FindSubjectsByLabel(const QString& label) const override
    {
        Record("FindSubjectsByLabel", {Describe(label)});
        return Result<CObjectIDList>("FindSubjectsByLabel");
    }
    CDetailsValues GetSubjectDetails(const CObjectID& subject) const override
    {
        Record("GetSubjectDetails", {Describe(subject)});
        return Result<CDetailsValues>("GetSubjectDetails");
    }
    Variant GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const override
    {
        Record("GetSubjectDetail", {Describe(subject), Describe(field)});
        return Result<Variant>("GetSubjectDetail");
    }
    void SetSubjectLabel(const CObjectID& subject, const QString& label) override
    {
        Record("SetSubjectLabel", {Describe(subject), Describe(label)});
    }
    void SetSubjectLabels(const CObjectID& subject, const QString& labels) override
    {
        Record("SetSubjectLabels", {Describe(subject), Describe(labels)});
    }
    void SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values) override
    {
        Record("SetSubjectDetails", {Describe(subject), Describe(values)});
    }
    void SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value) override
    {
        Record("SetSubjectDetail", {Describe(subject), Describe(field), Describe(value)});
    }
    QString GetSubjectLastName(const CObjectID& subject) const override
    {
        Record("GetSubjectLastName", {Describe(subject)});
        return Result<QString>("GetSubjectLastName");
    }
    QString GetSubjectFirstName(const CObjectID& subject) const override
    {
        Record("GetSubjectFirstName", {Describe(subject)});
        return Result<QString>("GetSubjectFirstName");
    }
    QString GetSubjectMiddleName(const CObjectID& subject) const override
    {
        Record("GetSubjectMiddleName", {Describe(subject)});
        return Result<QString>("GetSubjectMiddleName");
    }
    QString GetSubjectNameKey(const CObjectID& subject) const override
    {
        Record("GetSubjectNameKey", {Describe(subject)});
        return Result<QString>("GetSubjectNameKey");
    }
    CObjectIDList GetSubjectAllFolders(const CObjectID& subject) const override
    {
        Record("GetSubjectAllFolders", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectAllFolders");
    }
    CObjectIDList GetSubjectRelationships(const CObjectID& subject) const override
    {
        Record("GetSubjectRelationships", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectRelationships");
    }
    void SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder) override
    {
        Record("SetSubjectHomeFolder", {Describe(subject), Describe(folder)});
    }
    CObjectID GetSubjectHomeFolder(const CObjectID& subject) const override
    {
        Record("GetSubjectHomeFolder", {Describe(subject)});
        return Result<CObjectID>("GetSubjectHomeFolder");
    }
    bool HasSubjectHomeFolder(const CObjectID& subject) const override
    {
        Record("HasSubjectHomeFolder", {Describe(subject)});
        return Result<bool>("HasSubjectHomeFolder");
    }
    bool SubjectHasMatchedImages(const CObjectID& subject) const override
    {
        Record("SubjectHasMatchedImages", {Describe(subject)});
        return Result<bool>("SubjectHasMatchedImages");
    }
    ImageStatus GetSubjectImageStatus(const CObjectID& subject) const override
    {
        Record("GetSubjectImageStatus", {Describe(subject)});
        return Result<ImageStatus>("GetSubjectImageStatus");
    }
    CObjectID GetSubjectPrimaryImage(const CObjectID& subject) const override
    {
        Record("GetSubjectPrimaryImage", {Describe(subject)});
        return Result<CObjectID>("GetSubjectPrimaryImage");
    }
    CObjectIDList GetSubjectImages(const CObjectID& subject) const override
    {
        Record("GetSubjectImages", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectImages");
    }
    void ClearSubjectPrimary(const CObjectID& subject) override
    {
        Record("ClearSubjectPrimary", {Describe(subject)});
    }
    CObjectIDList FindSubjectsByIdValue(const QString& value) const override
    {
        Record("FindSubjectsByIdValue", {Describe(value)});
        return Result<CObjectIDList>("FindSubjectsByIdValue");
    }
    CObjectIDList FindSubjectsByLists(const QStringList& lastNames, const QStringList& firstNames, const QStringList& idValues, const QStringList& folderNames) const override
    {
        Record("FindSubjectsByLists", {Describe(lastNames), Describe(firstNames), Describe(idValues), Describe(folderNames)});
        return Result<CObjectIDList>("FindSubjectsByLists");
    }
    TextSet GetSubjectImagePoses(const CObjectID& subject) const override
    {
        Record("GetSubjectImagePoses", {Describe(subject)});
        return Result<TextSet>("GetSubjectImagePoses");
    }
    CObjectID GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const override
    {
        Record("GetSubjectImageByPose", {Describe(subject), Describe(pose)});
        return Result<CObjectID>("GetSubjectImageByPose");
    }
    IndicatorSettings GetIndicatorSettings() const override
    {
        Record("GetIndicatorSettings", {});
        return Result<IndicatorSettings>("GetIndicatorSettings");
    }
    void SetIndicatorSettings(const IndicatorSettings& settings) override
    {
        Record("SetIndicatorSettings", {Describe(settings)});
    }
    void SetSubjectHeight(const CObjectID& subject, const QString& height) override
    {
        Record("SetSubjectHeight", {Describe(subject), Describe(height)});
    }
    QString GetSubjectHeight(const CObjectID& subject) const override
    {
        Record("GetSubjectHeight", {Describe(subject)});
        return Result<QString>("GetSubjectHeight");
    }
    void QuerySubjects(const LookupSubjectQuery& query, CObjectIDList& subjects) const override
    {
        Record("QuerySubjects", {Describe(query), Describe(subjects)});
    }
    CObjectIDList GetFamilySets() const override
    {
        Record("GetFamilySets", {});
        return Result<CObjectIDList>("GetFamilySets");
    }
    CObjectID CreateFamilySet(const QString& name, const QString& key) override
    {
        Record("CreateFamilySet", {Describe(name), Describe(key)});
        return Result<CObjectID>("CreateFamilySet");
    }
    void DeleteFamilySet(const CObjectID& set) override
    {
        Record("DeleteFamilySet", {Describe(set)});
    }
    void SetFamilySetName(const CObjectID& set, const QString& name) override
    {
        Record("SetFamilySetName", {Describe(set), Describe(name)});
    }
    QString GetFamilySetName(const CObjectID& set) const override
    {
        Record("GetFamilySetName", {Describe(set)});
        return Result<QString>("GetFamilySetName");
    }
    CFamilySetRecord GetFamilySet(const CObjectID& set) const override
    {
        Record("GetFamilySet", {Describe(set)});
        return Result<CFamilySetRecord>("GetFamilySet");
    }
    void SetFamilySetKey(const CObjectID& set, const QString& key) override
    {
        Record("SetFamilySetKey", {Describe(set), Describe(key)});
    }
    QString GetFamilySetKey(const CObjectID& set) const override
    {
        Record("GetFamilySetKey", {Describe(set)});
        return Result<QString>("GetFamilySetKey");
    }
    CObjectID FindFamilySetByKey(const QString& key) const override
    {
        Record("FindFamilySetByKey", {Describe(key)});
        return Result<CObjectID>("FindFamilySetByKey");
    }
    CObjectID CreateFamily(const CObjectID& set, const QString& name, const CDetailsValues& values, const QString& key) override
    {
        Record("CreateFamily", {Describe(set), Describe(name), Describe(values), Describe(key)});
        return Result<CObjectID>("CreateFamily");
    }
    void DeleteFamily(const CObjectID& family) override
    {
        Record("DeleteFamily", {Describe(family)});
    }
    void SetFamilySet(const CObjectID& family, const CObjectID& set) override
    {
        Record("SetFamilySet", {Describe(family), Describe(set)});
    }
    bool IsFamilyChangeAllowed(const CObjectID& family) const override
    {
        Record("IsFamilyChangeAllowed", {Describe(family)});
        return Result<bool>("IsFamilyChangeAllowed");
    }
    bool IsFamilySetChangeAllowed(const CObjectID& set) const override
    {
        Record("IsFamilySetChangeAllowed", {Describe(set)});
        return Result<bool>("IsFamilySetChangeAllowed");
    }
    void AddFamilyToFolder(const CObjectID& family, const CObjectID& folder) override
    {
        Record("AddFamilyToFolder", {Describe(family), Describe(folder)});
    }
    bool IsFamilyInFolder(const CObjectID& family, const CObjectID& folder) const override
    {
        Record("IsFamilyInFolder", {Describe(family), Describe(folder)});
        return Result<bool>("IsFamilyInFolder");
    }
    void RemoveFamilyFromFolder(const CObjectID& family, const CObjectID& folder) override
    {
        Record("RemoveFamilyFromFolder", {Describe(family), Describe(folder)});
    }
    CObjectIDList GetFamilyFolders(const CObjectID& family) const override
    {
        Record("GetFamilyFolders", {Describe(family)});
        return Result<CObjectIDList>("GetFamilyFolders");
    }
    CObjectIDList GetFamilies() const override
    {
        Record("GetFamilies", {});
        return Result<CObjectIDList>("GetFamilies");
    }
    CObjectIDList GetFamiliesInSet(const CObjectID& set) const override
    {
        Record("GetFamiliesInSet", {Describe(set)});
        return Result<CObjectIDList>("GetFamiliesInSet");
    }
    CObjectIDList GetFamiliesInFolder(const CObjectID& folder) const override
    {
        Record("GetFamiliesInFolder", {Describe(folder)});
        return Result<CObjectIDList>("GetFamiliesInFolder");
    }
    CObjectIDList GetFamiliesWithoutFolder() const override
    {
        Record("GetFamiliesWithoutFolder", {});
        return Result<CObjectIDList>("GetFamiliesWithoutFolder");
    }
    bool FamilyExists(const CObjectID& family) const override
    {
        Record("FamilyExists", {Describe(family)});
        return Result<bool>("FamilyExists");
    }
    CObjectID GetFamilySetOfFamily(const CObjectID& family) const override
    {
        Record("GetFamilySetOfFamily", {Describe(family)});
        return Result<CObjectID>("GetFamilySetOfFamily");
    }
    CFamilyRecord GetFamily(const CObjectID& family) const override
    {
        Record("GetFamily", {Describe(family)});
        return Result<CFamilyRecord>("GetFamily");
    }
    QByteArray GetFamilyGIDString(const CObjectID& family) const override
    {
        Record("GetFamilyGIDString", {Describe(family)});
        return Result<QByteArray>("GetFamilyGIDString");
    }
    CObjectID FindFamilyByGID(const QByteArray& gid) const override
    {
        Record("FindFamilyByGID", {Describe(gid)});
        return Result<CObjectID>("FindFamilyByGID");
    }
    QString GetFamilyIdentifier(const CObjectID& family) const override
    {
        Record("GetFamilyIdentifier", {Describe(family)});
        return Result<QString>("GetFamilyIdentifier");
    }
    void SetFamilyIdentifier(const CObjectID& family, const QString& identifier) override
    {
        Record("SetFamilyIdentifier", {Describe(family), Describe(identifier)});
    }
    QString EnsureFamilyKey(const CObjectID& family) override
    {
        Record("EnsureFamilyKey", {Describe(family)});
        return Result<QString>("EnsureFamilyKey");
    }
    void SetFamilyKey(const CObjectID& family, const QString& key) override
    {
        Record("SetFamilyKey", {Describe(family), Describe(key)});
    }
    QString GetFamilyKey(const CObjectID& family) const override
    {
        Record("GetFamilyKey", {Describe(family)});
        return Result<QString>("GetFamilyKey");
    }
    CObjectID FindFamilyByKey(const QString& key) const override
    {
        Record("FindFamilyByKey", {Describe(key)});
        return Result<CObjectID>("FindFamilyByKey");
    }
    CObjectID FindFamilyByIdentifier(const QString& identifier) const override
    {
        Record("FindFamilyByIdentifier", {Describe(identifier)});
        return Result<CObjectID>("FindFamilyByIdentifier");
    }
    QString GetFamilyLabel(const CObjectID& family) const override
    {
        Record("GetFamilyLabel", {Describe(family)});
        return Result<QString>("GetFamilyLabel");
    }
    CObjectIDList FindFamiliesByLabelInFolder(const QString& label, const CObjectID& folder) const override
    {
        Record("FindFamiliesByLabelInFolder", {Describe(label), Describe(folder)});
        return Result<CObjectIDList>("FindFamiliesByLabelInFolder");
    }
    CObjectIDList FindFamiliesByLabel(const QString& label) const override
    {
        Record("FindFamiliesByLabel", {Describe(label)});
        return Result<CObjectIDList>("FindFamiliesByLabel");
    }
    QString GetFamilyName(const CObjectID& family) const override
    {
        Record("GetFamilyName", {Describe(family)});
        return Result<QString>("GetFamilyName");
    }
    CDetailsValues GetFamilyDetails(const CObjectID& family) const override
    {
        Record("GetFamilyDetails", {Describe(family)});
        return Result<CDetailsValues>("GetFamilyDetails");
    }
    Variant GetFamilyDetail(const CObjectID& family, const CObjectID& field) const override
    {
        Record("GetFamilyDetail", {Describe(family), Describe(field)});
        return Result<Variant>("GetFamilyDetail");
    }
    void SetFamilyName(const CObjectID& family, const QString& name) override
    {
        Record("SetFamilyName", {Describe(family), Describe(name)});
    }
    void SetFamilyLabel(const CObjectID& family, const QString& label) override
    {
        Record("SetFamilyLabel", {Describe(family), Describe(label)});
    }
    void SetFamilyLabels(const CObjectID& family, const QString& labels) override
    {
        Record("SetFamilyLabels", {Describe(family), Describe(labels)});
    }
    void SetFamilyDetails(const CObjectID& family, const CDetailsValues& values) override
    {
        Record("SetFamilyDetails", {Describe(family), Describe(values)});
    }
    void SetFamilyDetail(const CObjectID& family, const CObjectID& field, const VARIANT& value) override
    {
        Record("SetFamilyDetail", {Describe(family), Describe(field), Describe(value)});
    }
    TextSet GetFamilyTags(const CObjectID& family) const override
    {
        Record("GetFamilyTags", {Describe(family)});
        return Result<TextSet>("GetFamilyTags");
    }
    void SetFamilyTags(const CObjectID& family, const TextSet& tags) override
    {
        Record("SetFamilyTags", {Describe(family), Describe(tags)});
    }
    CFamilyMembers GetFamilyMembers(const CObjectID& family) const override
    {
        Record("GetFamilyMembers", {Describe(family)});
        return Result<CFamilyMembers>("GetFamilyMembers");
    }
    void AddFamilyMember(const CObjectID& family, const CObjectID& subject, const QString& order) override
    {
        Record("AddFamilyMember", {Describe(family), Describe(subject), Describe(order)});
    }
    void RemoveFamilyMember(const CObjectID& family, const CObjectID& subject) override
    {
        Record("RemoveFamilyMember", {Describe(family), Describe(subject)});
    }
    QString GetFamilyMember(const CObjectID& family, const CObjectID& subject) const override
    {
        Record("GetFamilyMember", {Describe(family), Describe(subject)});
        return Result<QString>("GetFamilyMember");
    }
    void SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const QString& order) override
    {
        Record("SetFamilyMemberOrder", {Describe(family), Describe(subject), Describe(order)});
    }
    CObjectIDList GetSubjectFamilies(const CObjectID& subject) const override
    {
        Record("GetSubjectFamilies", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectFamilies");
    }
    CObjectIDList GetSubjectFamiliesInSet(const CObjectID& subject, const CObjectID& set) const override
    {
        Record("GetSubjectFamiliesInSet", {Describe(subject), Describe(set)});
        return Result<CObjectIDList>("GetSubjectFamiliesInSet");
    }
    CObjectID GetSubjectFamily(const CObjectID& subject) const override
    {
        Record("GetSubjectFamily", {Describe(subject)});
        return Result<CObjectID>("GetSubjectFamily");
    }
    bool HasSubjectFamily(const CObjectID& subject) const override
    {
        Record("HasSubjectFamily", {Describe(subject)});
        return Result<bool>("HasSubjectFamily");
    }
    void SetFamilyFolder(const CObjectID& family, const CObjectID& folder) override
    {
        Record("SetFamilyFolder", {Describe(family), Describe(folder)});
    }
    CObjectID GetFamilyFolder(const CObjectID& family) const override
    {
        Record("GetFamilyFolder", {Describe(family)});
        return Result<CObjectID>("GetFamilyFolder");
    }
    bool HasFamilyFolder(const CObjectID& family) const override
    {
        Record("HasFamilyFolder", {Describe(family)});
        return Result<bool>("HasFamilyFolder");
    }
    bool FamilyHasMatchedImages(const CObjectID& family) const override
    {
        Record("FamilyHasMatchedImages", {Describe(family)});
        return Result<bool>("FamilyHasMatchedImages");
    }
    ImageStatus GetFamilyImageStatus(const CObjectID& family) const override
    {
        Record("GetFamilyImageStatus", {Describe(family)});
        return Result<ImageStatus>("GetFamilyImageStatus");
    }
    CObjectID GetFamilyPrimaryImage(const CObjectID& family) const override
    {
        Record("GetFamilyPrimaryImage", {Describe(family)});
        return Result<CObjectID>("GetFamilyPrimaryImage");
    }
    CObjectIDList GetFamilyImages(const CObjectID& family) const override
    {
        Record("GetFamilyImages", {Describe(family)});
        return Result<CObjectIDList>("GetFamilyImages");
    }
    void ClearFamilyPrimary(const CObjectID& family) override
    {
        Record("ClearFamilyPrimary", {Describe(family)});
    }
    CObjectIDList FindFamiliesByIdValue(const QString& value) const override
    {
        Record("FindFamiliesByIdValue", {Describe(value)});
        return Result<CObjectIDList>("FindFamiliesByIdValue");
    }
    TextSet GetFamilyImagePoses(const CObjectID& family) const override
    {
        Record("GetFamilyImagePoses", {Describe(family)});
        return Result<TextSet>("GetFamilyImagePoses");
    }
    CObjectID GetFamilyImageByPose(const CObjectID& family, const QString& pose) const override
    {
        Record("GetFamilyImageByPose", {Describe(family), Describe(pose)});
        return Result<CObjectID>("GetFamilyImageByPose");
    }
    CObjectIDList GetPreOrderSets() const override
    {
        Record("GetPreOrderSets", {});
        return Result<CObjectIDList>("GetPreOrderSets");
    }
    CObjectID AddPreOrderSet(const QString& name) override
    {
        Record("AddPreOrderSet", {Describe(name)});
        return Result<CObjectID>("AddPreOrderSet");
    }
    void MovePreOrdersToSet(const CObjectID& from, const CObjectID& to) override
    {
        Record("MovePreOrdersToSet", {Describe(from), Describe(to)});
    }
    bool DeletePreOrderSet(const CObjectID& set) override
    {
        Record("DeletePreOrderSet", {Describe(set)});
        return Result<bool>("DeletePreOrderSet");
    }
    void SetPreOrderSetName(const CObjectID& set, const QString& name) override
    {
        Record("SetPreOrderSetName", {Describe(set), Describe(name)});
    }
    QString GetPreOrderSetName(const CObjectID& set) const override
    {
        Record("GetPreOrderSetName", {Describe(set)});
        return Result<QString>("GetPreOrderSetName");
    }
    CObjectIDList GetOrders() const override
    {
        Record("GetOrders", {});
        return Result<CObjectIDList>("GetOrders");
    }
    CObjectIDList GetOrderKeys(int source) const override
    {
        Record("GetOrderKeys", {Describe(source)});
        return Result<CObjectIDList>("GetOrderKeys");
    }
    void GetOrder(const CObjectID& order, COrderRecord& record) const override
    {
        Record("GetOrder", {Describe(order), Describe(record)});
    }
    CObjectID GetOrderKeyOfItem(const CObjectID& item) const override
    {
        Record("GetOrderKeyOfItem", {Describe(item)});
        return Result<CObjectID>("GetOrderKeyOfItem");
    }
    void ImportOnlineOrder(const COrderRecord& order) override
    {
        Record("ImportOnlineOrder", {Describe(order)});
    }
    void DeleteOrder(const CObjectID& order) override
    {
        Record("DeleteOrder", {Describe(order)});
    }
    QString GetOrderKey(const CObjectID& order) const override
    {
        Record("GetOrderKey", {Describe(order)});
        return Result<QString>("GetOrderKey");
    }
    QString GetOrderItemKey(const CObjectID& item) const override
    {
        Record("GetOrderItemKey", {Describe(item)});
        return Result<QString>("GetOrderItemKey");
    }
    CObjectID GetOrderID(const QString& key) const override
    {
        Record("GetOrderID", {Describe(key)});
        return Result<CObjectID>("GetOrderID");
    }
    CObjectID GetOrderItemID(const QString& key) const override
    {
        Record("GetOrderItemID", {Describe(key)});
        return Result<CObjectID>("GetOrderItemID");
    }
    void SetOrderItemText(const CObjectID& item, const QString& name, const QString& text) override
    {
        Record("SetOrderItemText", {Describe(item), Describe(name), Describe(text)});
    }
    void AddIdentifiedLookup(const CObjectID& item, const CTypedObjectID& object) override
    {
        Record("AddIdentifiedLookup", {Describe(item), Describe(object)});
    }
    void GetIdentifiedLookups(const CObjectID& item, CTypedObjectIDList& objects) const override
    {
        Record("GetIdentifiedLookups", {Describe(item), Describe(objects)});
    }
    void SetOrderItemIdentifyStatus(const CObjectID& item, int status) override
    {
        Record("SetOrderItemIdentifyStatus", {Describe(item), Describe(status)});
    }
    CObjectIDList GetOrderItemsOfObject(const CTypedObjectID& object, const IntList& kinds, const IntList& filter) const override
    {
        Record("GetOrderItemsOfObject", {Describe(object), Describe(kinds), Describe(filter)});
        return Result<CObjectIDList>("GetOrderItemsOfObject");
    }
    CObjectIDList GetObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) const override
    {
        Record("GetObjectOrderItems", {Describe(object), Describe(order)});
        return Result<CObjectIDList>("GetObjectOrderItems");
    }
    void MakeObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) override
    {
        Record("MakeObjectOrderItems", {Describe(object), Describe(order)});
    }
    bool ArePreOrderItemsInOffer(const CPreOrderItems& items) const override
    {
        Record("ArePreOrderItemsInOffer", {Describe(items)});
        return CTheDocumentImpl::ArePreOrderItemsInOffer(items);
    }
    CObjectID ReplacePreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set) override
    {
        Record("ReplacePreOrder", {Describe(object), Describe(items), Describe(customer), Describe(set)});
        return Result<CObjectID>("ReplacePreOrder");
    }
    CObjectID SetPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set) override
    {
        Record("SetPreOrder", {Describe(object), Describe(items), Describe(customer), Describe(set)});
        return Result<CObjectID>("SetPreOrder");
    }
    void GetPreOrderItems(const CTypedObjectID& object, CPreOrderEntries& entries) const override
    {
        Record("GetPreOrderItems", {Describe(object), Describe(entries)});
    }
    void GetPreOrderItem(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set, CPreOrderItemMap& items) const override
    {
        Record("GetPreOrderItem", {Describe(object), Describe(customer), Describe(set), Describe(items)});
    }
    void GetPreOrderObjects(const CObjectID& set, CTypedObjectIDList& objects) const override
    {
        Record("GetPreOrderObjects", {Describe(set), Describe(objects)});
    }
    void DeletePreOrder(const CTypedObjectID& object, const CObjectID& set) override
    {
        Record("DeletePreOrder", {Describe(object), Describe(set)});
    }
    bool HasPreOrder(const CTypedObjectID& object, const CObjectID& set) const override
    {
        Record("HasPreOrder", {Describe(object), Describe(set)});
        return Result<bool>("HasPreOrder");
    }
    void SetObjectOrderItems(const CTypedObjectID& object, const CObjectIDList& items) override
    {
        Record("SetObjectOrderItems", {Describe(object), Describe(items)});
    }
    void CreateRetouches() override
    {
        Record("CreateRetouches", {});
        return CTheDocumentImpl::CreateRetouches();
    }
    bool CountUnprocessedPreOrders() const override
    {
        Record("CountUnprocessedPreOrders", {});
        return CTheDocumentImpl::CountUnprocessedPreOrders();
    }
    void BuildOrdersFromPreOrders() override
    {
        Record("BuildOrdersFromPreOrders", {});
        return CTheDocumentImpl::BuildOrdersFromPreOrders();
    }
    void UnprocessPreOrders(const CObjectID& set) override
    {
        Record("UnprocessPreOrders", {Describe(set)});
        return CTheDocumentImpl::UnprocessPreOrders(set);
    }
    CObjectIDList GetRetouches() const override
    {
        Record("GetRetouches", {});
        return Result<CObjectIDList>("GetRetouches");
    }
    bool LockRetouch(const CObjectID& retouch) override
    {
        Record("LockRetouch", {Describe(retouch)});
        return Result<bool>("LockRetouch");
    }
    void ReleaseRetouch(const CObjectID& retouch) override
    {
        Record("ReleaseRetouch", {Describe(retouch)});
    }
    QString GetOfferDescription() const override
    {
        Record("GetOfferDescription", {});
        return CTheDocumentImpl::GetOfferDescription();
    }
    QString GetPackageCode(const QString& package) const override
    {
        Record("GetPackageCode", {Describe(package)});
        return Result<QString>("GetPackageCode");
    }
    QString GetPackageName(const QString& package) const override
    {
        Record("GetPackageName", {Describe(package)});
        return Result<QString>("GetPackageName");
    }
    QString GetPackageDescription(const QString& package) const override
    {
        Record("GetPackageDescription", {Describe(package)});
        return Result<QString>("GetPackageDescription");
    }
    int GetPackageSequence(const QString& package) const override
    {
        Record("GetPackageSequence", {Describe(package)});
        return Result<int>("GetPackageSequence");
    }
    COleCurrency GetPackagePrice(const QString& package, int copies) const override
    {
        Record("GetPackagePrice", {Describe(package), Describe(copies)});
        return CTheDocumentImpl::GetPackagePrice(package, copies);
    }
    QStringList GetPackageProducts(const QStringList& products) const override
    {
        Record("GetPackageProducts", {Describe(products)});
        return CTheDocumentImpl::GetPackageProducts(products);
    }
    void GetOrderItemTemplates(const CTypedObjectID& object, int productType, COrderItemTemplates& templates) const override
    {
        Record("GetOrderItemTemplates", {Describe(object), Describe(productType), Describe(templates)});
    }
    void GetOrderItemProductOptions(const CTypedObjectID& object, int productType, COrderItemProductOptions& options) const override
    {
        Record("GetOrderItemProductOptions", {Describe(object), Describe(productType), Describe(options)});
    }
    COleCurrency GetPreOrderPrice(const CTypedObjectID& object, const CObjectID& set) const override
    {
        Record("GetPreOrderPrice", {Describe(object), Describe(set)});
        return Result<COleCurrency>("GetPreOrderPrice");
    }
    void SetPrePaid(bool prePaid) override
    {
        Record("SetPrePaid", {Describe(prePaid)});
    }
    bool IsPrePaid() const override
    {
        Record("IsPrePaid", {});
        return Result<bool>("IsPrePaid");
    }
    void SetPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set) override
    {
        Record("SetPreOrderPaid", {Describe(object), Describe(paid), Describe(set)});
    }
    bool HasPreOrderPaid(const CTypedObjectID& object, const CObjectID& set) const override
    {
        Record("HasPreOrderPaid", {Describe(object), Describe(set)});
        return Result<bool>("HasPreOrderPaid");
    }
    void SetPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set) override
    {
        Record("SetPreOrderComment", {Describe(object), Describe(comment), Describe(set)});
    }
    QString GetPreOrderComment(const CTypedObjectID& object, const CObjectID& set) const override
    {
        Record("GetPreOrderComment", {Describe(object), Describe(set)});
        return Result<QString>("GetPreOrderComment");
    }
    void SetRetouchPending(const CTypedObjectID& object, bool pending, int status) override
    {
        Record("SetRetouchPending", {Describe(object), Describe(pending), Describe(status)});
    }
    bool IsRetouchPending(const CTypedObjectID& object) const override
    {
        Record("IsRetouchPending", {Describe(object)});
        return Result<bool>("IsRetouchPending");
    }
    IdentifyIteratorPtr CreateIdentifyIterator(const IdentifyData& data) override
    {
        Record("CreateIdentifyIterator", {Describe(data)});
        return Result<IdentifyIteratorPtr>("CreateIdentifyIterator");
    }
    bool CustomerExists(const CObjectID& customer) const override
    {
        Record("CustomerExists", {Describe(customer)});
        return Result<bool>("CustomerExists");
    }
    CObjectID FindCustomerByKey(const QString& key) const override
    {
        Record("FindCustomerByKey", {Describe(key)});
        return Result<CObjectID>("FindCustomerByKey");
    }
    CObjectID FindCustomerByUsername(const QString& username) const override
    {
        Record("FindCustomerByUsername", {Describe(username)});
        return Result<CObjectID>("FindCustomerByUsername");
    }
    CObjectIDList SearchCustomers(const QString& text) const override
    {
        Record("SearchCustomers", {Describe(text)});
        return Result<CObjectIDList>("SearchCustomers");
    }
    CObjectID AddCustomer(const CCustomer& customer) override
    {
        Record("AddCustomer", {Describe(customer)});
        return Result<CObjectID>("AddCustomer");
    }
    CCustomer GetCustomer(const CObjectID& customer) const override
    {
        Record("GetCustomer", {Describe(customer)});
        return Result<CCustomer>("GetCustomer");
    }
    void UpdateCustomer(const CObjectID& id, const CCustomer& customer) override
    {
        Record("UpdateCustomer", {Describe(id), Describe(customer)});
    }
    void DeleteCustomer(const CObjectID& customer) override
    {
        Record("DeleteCustomer", {Describe(customer)});
    }
    CObjectIDList GetCustomers() const override
    {
        Record("GetCustomers", {});
        return Result<CObjectIDList>("GetCustomers");
    }
    CObjectID EnsureObjectCustomer(const CTypedObjectID& object) override
    {
        Record("EnsureObjectCustomer", {Describe(object)});
        return Result<CObjectID>("EnsureObjectCustomer");
    }
    QString GetJobNotes() const override
    {
        Record("GetJobNotes", {});
        return Result<QString>("GetJobNotes");
    }
    void SetJobNotes(const QString& notes) override
    {
        Record("SetJobNotes", {Describe(notes)});
    }
    CObjectID AddGraphic(const QString& path, const QString& name) override
    {
        Record("AddGraphic", {Describe(path), Describe(name)});
        return Result<CObjectID>("AddGraphic");
    }
    Graphic GetGraphic(const CObjectID& graphic, int flags) override
    {
        Record("GetGraphic", {Describe(graphic), Describe(flags)});
        return Result<Graphic>("GetGraphic");
    }
    void DeleteGraphic(const CObjectID& graphic) override
    {
        Record("DeleteGraphic", {Describe(graphic)});
    }
    QString GetGraphicName(const CObjectID& graphic) const override
    {
        Record("GetGraphicName", {Describe(graphic)});
        return Result<QString>("GetGraphicName");
    }
    QString GetGraphicFullPath(const CObjectID& graphic) const override
    {
        Record("GetGraphicFullPath", {Describe(graphic)});
        return Result<QString>("GetGraphicFullPath");
    }
    CObjectIDList GetGraphics() const override
    {
        Record("GetGraphics", {});
        return Result<CObjectIDList>("GetGraphics");
    }
    QString GetGraphicFilePath(const CObjectID& graphic) const override
    {
        Record("GetGraphicFilePath", {Describe(graphic)});
        return Result<QString>("GetGraphicFilePath");
    }
    CObjectID AddMask(CObjectID& key, zorImage::IBitmap* mask, const QString& code) override
    {
        Record("AddMask", {Describe(key), Describe(mask), Describe(code)});
        return Result<CObjectID>("AddMask");
    }
    zorImage::IImage* GetExternalMaskImage(const CObjectID& mask) override
    {
        Record("GetExternalMaskImage", {Describe(mask)});
        return Result<zorImage::IImage*>("GetExternalMaskImage");
    }
    void DeleteMask(const CObjectID& mask) override
    {
        Record("DeleteMask", {Describe(mask)});
    }
    QString GetMaskName(const CObjectID& mask) const override
    {
        Record("GetMaskName", {Describe(mask)});
        return Result<QString>("GetMaskName");
    }
    CObjectIDList GetMasks() const override
    {
        Record("GetMasks", {});
        return Result<CObjectIDList>("GetMasks");
    }
    CObjectID AddBackground(const QString& key, const QString& code, const QString& source, const QByteArray& image) override
    {
        Record("AddBackground", {Describe(key), Describe(code), Describe(source), Describe(image)});
        return Result<CObjectID>("AddBackground");
    }
    CObjectID ImportBackground(zorImage::IBitmap* raster, const QString& name, const QString& key) override
    {
        Record("ImportBackground", {Describe(raster), Describe(name), Describe(key)});
        return Result<CObjectID>("ImportBackground");
    }
    zorImage::IBitmap* GetBackgroundDefaultBitmap(const CObjectID& background) override
    {
        Record("GetBackgroundDefaultBitmap", {Describe(background)});
        return Result<zorImage::IBitmap*>("GetBackgroundDefaultBitmap");
    }
    zorImage::IBitmap* GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler* handler) override
    {
        Record("GetBackgroundBitmap", {Describe(background), Describe(handler)});
        return Result<zorImage::IBitmap*>("GetBackgroundBitmap");
    }
    void DeleteBackground(const CObjectID& background) override
    {
        Record("DeleteBackground", {Describe(background)});
    }
    QString GetBackgroundName(const CObjectID& background) const override
    {
        Record("GetBackgroundName", {Describe(background)});
        return Result<QString>("GetBackgroundName");
    }
    QString GetBackgroundKey(const CObjectID& background) const override
    {
        Record("GetBackgroundKey", {Describe(background)});
        return Result<QString>("GetBackgroundKey");
    }
    CObjectIDList GetBackgrounds() const override
    {
        Record("GetBackgrounds", {});
        return Result<CObjectIDList>("GetBackgrounds");
    }
    CObjectID FindBackgroundByCode(const QString& code) const override
    {
        Record("FindBackgroundByCode", {Describe(code)});
        return Result<CObjectID>("FindBackgroundByCode");
    }
    CObjectID FindBackgroundByKey(const QString& key) const override
    {
        Record("FindBackgroundByKey", {Describe(key)});
        return Result<CObjectID>("FindBackgroundByKey");
    }
    QStringList GetBackgroundKeys() const override
    {
        Record("GetBackgroundKeys", {});
        return Result<QStringList>("GetBackgroundKeys");
    }
    zorImage::IImage* GetEmptyObject() override
    {
        Record("GetEmptyObject", {});
        return CTheDocumentImpl::GetEmptyObject();
    }
    bool IsMatchTableLocked() const override
    {
        Record("IsMatchTableLocked", {});
        return Result<bool>("IsMatchTableLocked");
    }
    void SetMatchTableLocked(bool locked) override
    {
        Record("SetMatchTableLocked", {Describe(locked)});
    }
    CObjectIDList GetMatchTableKeys() const override
    {
        Record("GetMatchTableKeys", {});
        return Result<CObjectIDList>("GetMatchTableKeys");
    }
    void MatchImageToNone(int number) override
    {
        Record("MatchImageToNone", {Describe(number)});
    }
    void MatchImageToFolder(int number, const CObjectID& folder) override
    {
        Record("MatchImageToFolder", {Describe(number), Describe(folder)});
    }
    void MatchImageToSubject(int number, const CObjectID& subject) override
    {
        Record("MatchImageToSubject", {Describe(number), Describe(subject)});
    }
    void MatchImageToFamily(int number, const CObjectID& family) override
    {
        Record("MatchImageToFamily", {Describe(number), Describe(family)});
    }
    void MatchImageToMiscellaneous(int number, const QString& text) override
    {
        Record("MatchImageToMiscellaneous", {Describe(number), Describe(text)});
    }
    bool HasMatchData(const CObjectID& entry) const override
    {
        Record("HasMatchData", {Describe(entry)});
        return Result<bool>("HasMatchData");
    }
    bool IsMatched(const CObjectID& entry) const override
    {
        Record("IsMatched", {Describe(entry)});
        return Result<bool>("IsMatched");
    }
    bool IsMatchedToFolder(const CObjectID& entry) const override
    {
        Record("IsMatchedToFolder", {Describe(entry)});
        return Result<bool>("IsMatchedToFolder");
    }
    bool IsMatchedToSubject(const CObjectID& entry) const override
    {
        Record("IsMatchedToSubject", {Describe(entry)});
        return Result<bool>("IsMatchedToSubject");
    }
    bool IsMatchedToFamily(const CObjectID& entry) const override
    {
        Record("IsMatchedToFamily", {Describe(entry)});
        return Result<bool>("IsMatchedToFamily");
    }
    bool IsMatchedToMiscellaneous(const CObjectID& entry) const override
    {
        Record("IsMatchedToMiscellaneous", {Describe(entry)});
        return Result<bool>("IsMatchedToMiscellaneous");
    }
    bool IsMatchLocked(const CObjectID& entry) const override
    {
        Record("IsMatchLocked", {Describe(entry)});
        return Result<bool>("IsMatchLocked");
    }
    bool IsMatchPrimary(const CObjectID& entry) const override
    {
        Record("IsMatchPrimary", {Describe(entry)});
        return Result<bool>("IsMatchPrimary");
    }
    int GetMatchNumber(const CObjectID& entry) const override
    {
        Record("GetMatchNumber", {Describe(entry)});
        return Result<int>("GetMatchNumber");
    }
    CTypedObjectID GetMatchObjectKey(const CObjectID& entry) const override
    {
        Record("GetMatchObjectKey", {Describe(entry)});
        return Result<CTypedObjectID>("GetMatchObjectKey");
    }
    CObjectID GetMatchFolder(const CObjectID& entry) const override
    {
        Record("GetMatchFolder", {Describe(entry)});
        return Result<CObjectID>("GetMatchFolder");
    }
    CObjectID GetMatchSubject(const CObjectID& entry) const override
    {
        Record("GetMatchSubject", {Describe(entry)});
        return Result<CObjectID>("GetMatchSubject");
    }
    CObjectID GetMatchFamily(const CObjectID& entry) const override
    {
        Record("GetMatchFamily", {Describe(entry)});
        return Result<CObjectID>("GetMatchFamily");
    }
    void SetMatchMiscellaneous(const CObjectID& entry, const QString& text) override
    {
        Record("SetMatchMiscellaneous", {Describe(entry), Describe(text)});
    }
    QString GetMatchMiscellaneous(const CObjectID& entry) const override
    {
        Record("GetMatchMiscellaneous", {Describe(entry)});
        return Result<QString>("GetMatchMiscellaneous");
    }
    void MatchImagesToFolder(const CObjectID& entry, const CObjectID& folder) override
    {
        Record("MatchImagesToFolder", {Describe(entry), Describe(folder)});
    }
    void MatchImagesToSubject(const CObjectID& entry, const CObjectID& subject) override
    {
        Record("MatchImagesToSubject", {Describe(entry), Describe(subject)});
    }
    void MatchImagesToFamily(const CObjectID& entry, const CObjectID& family) override
    {
        Record("MatchImagesToFamily", {Describe(entry), Describe(family)});
    }
    void MatchImagesToMiscellaneous(const CObjectID& entry, const QString& text) override
    {
        Record("MatchImagesToMiscellaneous", {Describe(entry), Describe(text)});
    }
    void ClearImageMatch(const CObjectID& image) override
    {
        Record("ClearImageMatch", {Describe(image)});
    }
    void UnmatchImage(const CObjectID& entry) override
    {
        Record("UnmatchImage", {Describe(entry)});
    }
    void UnmatchAllImages() override
    {
        Record("UnmatchAllImages", {});
    }
    void SetMatchLocked(const CObjectID& entry, bool locked) override
    {
        Record("SetMatchLocked", {Describe(entry), Describe(locked)});
    }
    void SetMatchPrimary(const CObjectID& entry, bool primary) override
    {
        Record("SetMatchPrimary", {Describe(entry), Describe(primary)});
    }
    void RemoveBlankMatches() override
    {
        Record("RemoveBlankMatches", {});
    }
    bool DeleteImageIfUnmatched(const CObjectID& image) override
    {
        Record("DeleteImageIfUnmatched", {Describe(image)});
        return Result<bool>("DeleteImageIfUnmatched");
    }
    bool CanShiftMatchesBack(const CObjectID& position) const override
    {
        Record("CanShiftMatchesBack", {Describe(position)});
        return Result<bool>("CanShiftMatchesBack");
    }
    bool CanShiftMatchesBackSkipping(const CObjectID& position) const override
    {
        Record("CanShiftMatchesBackSkipping", {Describe(position)});
        return Result<bool>("CanShiftMatchesBackSkipping");
    }
    bool CanShiftMatchesForward(const CObjectID& position) const override
    {
        Record("CanShiftMatchesForward", {Describe(position)});
        return Result<bool>("CanShiftMatchesForward");
    }
    bool CanShiftMatchesForwardSkipping(const CObjectID& position) const override
    {
        Record("CanShiftMatchesForwardSkipping", {Describe(position)});
        return Result<bool>("CanShiftMatchesForwardSkipping");
    }
    bool ShiftMatchesBack(const CObjectID& position) override
    {
        Record("ShiftMatchesBack", {Describe(position)});
        return Result<bool>("ShiftMatchesBack");
    }
    bool ShiftMatchesBackSkipping(const CObjectID& position) override
    {
        Record("ShiftMatchesBackSkipping", {Describe(position)});
        return Result<bool>("ShiftMatchesBackSkipping");
    }
    bool ShiftMatchesForward(const CObjectID& position) override
    {
        Record("ShiftMatchesForward", {Describe(position)});
        return Result<bool>("ShiftMatchesForward");
    }
    bool ShiftMatchesForwardSkipping(const CObjectID& position) override
    {
        Record("ShiftMatchesForwardSkipping", {Describe(position)});
        return Result<bool>("ShiftMatchesForwardSkipping");
    }
    bool IsInMatchTable(const CObjectID& image) const override
    {
        Record("IsInMatchTable", {Describe(image)});
        return Result<bool>("IsInMatchTable");
    }
    CObjectID GetMatchTableKey(const CObjectID& image) const override
    {
        Record("GetMatchTableKey", {Describe(image)});
        return Result<CObjectID>("GetMatchTableKey");
    }
    bool HasSubjectMatchImages(const CObjectID& subject) const override
    {
        Record("HasSubjectMatchImages", {Describe(subject)});
        return Result<bool>("HasSubjectMatchImages");
    }
    CObjectIDList GetSubjectMatchImages(const CObjectID& subject) const override
    {
        Record("GetSubjectMatchImages", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectMatchImages");
    }
    bool HasFamilyMatchImages(const CObjectID& family) const override
    {
        Record("HasFamilyMatchImages", {Describe(family)});
        return Result<bool>("HasFamilyMatchImages");
    }
    CObjectIDList GetFamilyMatchImages(const CObjectID& family) const override
    {
        Record("GetFamilyMatchImages", {Describe(family)});
        return Result<CObjectIDList>("GetFamilyMatchImages");
    }
    bool HasFolderMatchImages(const CObjectID& folder) const override
    {
        Record("HasFolderMatchImages", {Describe(folder)});
        return Result<bool>("HasFolderMatchImages");
    }
    CObjectIDList GetFolderMatchImages(const CObjectID& folder) const override
    {
        Record("GetFolderMatchImages", {Describe(folder)});
        return Result<CObjectIDList>("GetFolderMatchImages");
    }
    CObjectIDList GetRegistrations() const override
    {
        Record("GetRegistrations", {});
        return Result<CObjectIDList>("GetRegistrations");
    }
    CObjectID AddRegistration(const CRegistration& registration) override
    {
        Record("AddRegistration", {Describe(registration)});
        return Result<CObjectID>("AddRegistration");
    }
    void GetRegistration(const CObjectID& registration, CRegistration& record) const override
    {
        Record("GetRegistration", {Describe(registration), Describe(record)});
    }
    zorImage::IImage* GetRegistrationObject(const CObjectID& registration) override
    {
        Record("GetRegistrationObject", {Describe(registration)});
        return Result<zorImage::IImage*>("GetRegistrationObject");
    }
    ImageFaces GetRegistrationFaces(const CObjectID& registration) const override
    {
        Record("GetRegistrationFaces", {Describe(registration)});
        return Result<ImageFaces>("GetRegistrationFaces");
    }
    void SetRegistrationFaces(const CObjectID& registration, const ImageFaces& faces) override
    {
        Record("SetRegistrationFaces", {Describe(registration), Describe(faces)});
    }
    CObjectIDList GetGroups() const override
    {
        Record("GetGroups", {});
        return Result<CObjectIDList>("GetGroups");
    }
    CObjectID AddGroup(const CObjectID& folder, const QString& name) override
    {
        Record("AddGroup", {Describe(folder), Describe(name)});
        return Result<CObjectID>("AddGroup");
    }
    void DeleteGroup(const CObjectID& group) override
    {
        Record("DeleteGroup", {Describe(group)});
    }
    bool HasGroup(const CObjectID& group) const override
    {
        Record("HasGroup", {Describe(group)});
        return Result<bool>("HasGroup");
    }
    CObjectID GetGroupFolder(const CObjectID& group) const override
    {
        Record("GetGroupFolder", {Describe(group)});
        return Result<CObjectID>("GetGroupFolder");
    }
    CObjectID FindGroupOfFolder(const CObjectID& folder) const override
    {
        Record("FindGroupOfFolder", {Describe(folder)});
        return Result<CObjectID>("FindGroupOfFolder");
    }
    QString EnsureGroupKey(const CObjectID& group) override
    {
        Record("EnsureGroupKey", {Describe(group)});
        return Result<QString>("EnsureGroupKey");
    }
    void SetGroupKey(const CObjectID& group, const QString& key) override
    {
        Record("SetGroupKey", {Describe(group), Describe(key)});
    }
    QString GetGroupKey(const CObjectID& group) const override
    {
        Record("GetGroupKey", {Describe(group)});
        return Result<QString>("GetGroupKey");
    }
    CObjectID FindGroupByKey(const QString& key) const override
    {
        Record("FindGroupByKey", {Describe(key)});
        return Result<CObjectID>("FindGroupByKey");
    }
    void GetGroupHeader(const CObjectID& group, CGroupHeader& header) const override
    {
        Record("GetGroupHeader", {Describe(group), Describe(header)});
    }
    void SetGroupHeader(const CObjectID& group, const CGroupHeader& header) override
    {
        Record("SetGroupHeader", {Describe(group), Describe(header)});
    }
    CObjectIDList GetGroupImages(const CObjectID& group) const override
    {
        Record("GetGroupImages", {Describe(group)});
        return Result<CObjectIDList>("GetGroupImages");
    }
    void SetGroupImages(const CObjectID& group, const CObjectIDList& images) override
    {
        Record("SetGroupImages", {Describe(group), Describe(images)});
    }
    CGroupNames GetGroupRows(const CObjectID& group) const override
    {
        Record("GetGroupRows", {Describe(group)});
        return Result<CGroupNames>("GetGroupRows");
    }
    void SetGroupRows(const CObjectID& group, const CGroupNames& rows) override
    {
        Record("SetGroupRows", {Describe(group), Describe(rows)});
    }
    int GetGroupCopies(const CObjectID& group) const override
    {
        Record("GetGroupCopies", {Describe(group)});
        return Result<int>("GetGroupCopies");
    }
    void SetGroupCopies(const CObjectID& group, int copies) override
    {
        Record("SetGroupCopies", {Describe(group), Describe(copies)});
    }
    CGroupRecord GetGroup(const CObjectID& group) const override
    {
        Record("GetGroup", {Describe(group)});
        return Result<CGroupRecord>("GetGroup");
    }
    void SetGroupVersions(const CObjectID& group, const QStringList& versions) override
    {
        Record("SetGroupVersions", {Describe(group), Describe(versions)});
    }
    CObjectIDList GetImageGroups(const CObjectID& image) const override
    {
        Record("GetImageGroups", {Describe(image)});
        return Result<CObjectIDList>("GetImageGroups");
    }
    CObjectIDList GetGroupImageIds(const CObjectID& group) const override
    {
        Record("GetGroupImageIds", {Describe(group)});
        return Result<CObjectIDList>("GetGroupImageIds");
    }
    QString GetGroupName(const CObjectID& group) const override
    {
        Record("GetGroupName", {Describe(group)});
        return Result<QString>("GetGroupName");
    }
    QString GetGroupFolderPath(const CObjectID& group) const override
    {
        Record("GetGroupFolderPath", {Describe(group)});
        return Result<QString>("GetGroupFolderPath");
    }
    void RemoveImageFromGroups(const CObjectID& image) override
    {
        Record("RemoveImageFromGroups", {Describe(image)});
    }
    CObjectIDList GetSubjectGroupsOfSubType(const CObjectID& subject, int subType) const override
    {
        Record("GetSubjectGroupsOfSubType", {Describe(subject), Describe(subType)});
        return Result<CObjectIDList>("GetSubjectGroupsOfSubType");
    }
    CObjectIDList GetSubjectGroups(const CObjectID& subject) const override
    {
        Record("GetSubjectGroups", {Describe(subject)});
        return Result<CObjectIDList>("GetSubjectGroups");
    }
    CObjectIDList GetComposites() const override
    {
        Record("GetComposites", {});
        return Result<CObjectIDList>("GetComposites");
    }
    CObjectID AddComposite(const CTypedObjectID& owner, const QString& name) override
    {
        Record("AddComposite", {Describe(owner), Describe(name)});
        return Result<CObjectID>("AddComposite");
    }
    void DeleteComposite(const CObjectID& composite) override
    {
        Record("DeleteComposite", {Describe(composite)});
    }
    QString EnsureCompositeKey(const CObjectID& composite) override
    {
        Record("EnsureCompositeKey", {Describe(composite)});
        return Result<QString>("EnsureCompositeKey");
    }
    void SetCompositeKey(const CObjectID& composite, const QString& key) override
    {
        Record("SetCompositeKey", {Describe(composite), Describe(key)});
    }
    QString GetCompositeKey(const CObjectID& composite) const override
    {
        Record("GetCompositeKey", {Describe(composite)});
        return Result<QString>("GetCompositeKey");
    }
    CObjectID FindCompositeByKey(const QString& key) const override
    {
        Record("FindCompositeByKey", {Describe(key)});
        return Result<CObjectID>("FindCompositeByKey");
    }
    void GetCompositeHeader(const CObjectID& composite, CCompositeHeader& header) const override
    {
        Record("GetCompositeHeader", {Describe(composite), Describe(header)});
    }
    void SetCompositeHeader(const CObjectID& composite, const CCompositeHeader& header) override
    {
        Record("SetCompositeHeader", {Describe(composite), Describe(header)});
    }
    CTypedObjectIDList GetCompositeObjects(const CObjectID& composite) const override
    {
        Record("GetCompositeObjects", {Describe(composite)});
        return Result<CTypedObjectIDList>("GetCompositeObjects");
    }
    void SetCompositeObjects(const CObjectID& composite, const CTypedObjectIDList& objects) override
    {
        Record("SetCompositeObjects", {Describe(composite), Describe(objects)});
    }
    void GetComposite(const CObjectID& composite, CCompositeRecord& record) const override
    {
        Record("GetComposite", {Describe(composite), Describe(record)});
    }
    void SetCompositeVersions(const CObjectID& composite, const QStringList& versions) override
    {
        Record("SetCompositeVersions", {Describe(composite), Describe(versions)});
    }
    CObjectIDList GetCompositeSubjects(const CObjectID& composite) const override
    {
        Record("GetCompositeSubjects", {Describe(composite)});
        return Result<CObjectIDList>("GetCompositeSubjects");
    }
    void SetCompositeVersionTweaks(const CObjectID& composite, const QString& version, const QByteArray& tweaks) override
    {
        Record("SetCompositeVersionTweaks", {Describe(composite), Describe(version), Describe(tweaks)});
    }
    void SetCompositeImages(const CObjectID& composite, const CObjectIDList& images) override
    {
        Record("SetCompositeImages", {Describe(composite), Describe(images)});
    }
    bool HasCompositeImages(const CObjectID& composite) const override
    {
        Record("HasCompositeImages", {Describe(composite)});
        return Result<bool>("HasCompositeImages");
    }
    void DeleteCompositeVersionTweaks(const CObjectID& composite, const QString& version) override
    {
        Record("DeleteCompositeVersionTweaks", {Describe(composite), Describe(version)});
    }
    QString GetCompositeArrangement(const CObjectID& composite, const QString& version) const override
    {
        Record("GetCompositeArrangement", {Describe(composite), Describe(version)});
        return CTheDocumentImpl::GetCompositeArrangement(composite, version);
    }
    void AddCompositeArrangement(const CObjectID& composite, const QString& version, const QString& arrangement) override
    {
        Record("AddCompositeArrangement", {Describe(composite), Describe(version), Describe(arrangement)});
        return CTheDocumentImpl::AddCompositeArrangement(composite, version, arrangement);
    }
    CObjectIDList FindCompositesOfObjectWithSubType(const CTypedObjectID& object, int subType) const override
    {
        Record("FindCompositesOfObjectWithSubType", {Describe(object), Describe(subType)});
        return Result<CObjectIDList>("FindCompositesOfObjectWithSubType");
    }
    CObjectIDList FindCompositesOfObject(const CTypedObjectID& object) const override
    {
        Record("FindCompositesOfObject", {Describe(object)});
        return Result<CObjectIDList>("FindCompositesOfObject");
    }
    void SavePackQueues() override
    {
        Record("SavePackQueues", {});
    }
    CObjectID AddPackQueue(const QString& description, const QString& packSet) override
    {
        Record("AddPackQueue", {Describe(description), Describe(packSet)});
        return Result<CObjectID>("AddPackQueue");
    }
    CObjectIDList GetPackQueues() const override
    {
        Record("GetPackQueues", {});
        return Result<CObjectIDList>("GetPackQueues");
    }
    QString GetPackQueueDescription(const CObjectID& queue) const override
    {
        Record("GetPackQueueDescription", {Describe(queue)});
        return Result<QString>("GetPackQueueDescription");
    }
    QString GetPackQueuePackSet(const CObjectID& queue) const override
    {
        Record("GetPackQueuePackSet", {Describe(queue)});
        return Result<QString>("GetPackQueuePackSet");
    }
    CObjectID GetSelectedPackQueue() const override
    {
        Record("GetSelectedPackQueue", {});
        return Result<CObjectID>("GetSelectedPackQueue");
    }
    void SelectPackQueue(const CObjectID& queue) override
    {
        Record("SelectPackQueue", {Describe(queue)});
    }
    void LoadPackQueues(const OrdersFilter& filter, bool build) override
    {
        Record("LoadPackQueues", {Describe(filter), Describe(build)});
    }
    CObjectID AddToQueue(const CPackPageRecord& page) override
    {
        Record("AddToQueue", {Describe(page)});
        return Result<CObjectID>("AddToQueue");
    }
    void SetPackPageLayout(const CObjectID& page, const QString& layout, int plate) override
    {
        Record("SetPackPageLayout", {Describe(page), Describe(layout), Describe(plate)});
    }
    void SetPackPageCopies(const CObjectID& page, int copies) override
    {
        Record("SetPackPageCopies", {Describe(page), Describe(copies)});
    }
    void ChangeInQueueObject(const CTypedObjectID& from, const CTypedObjectID& to) override
    {
        Record("ChangeInQueueObject", {Describe(from), Describe(to)});
    }
    void SetPackPageExtraObjects(const CObjectID& page, const CTypedObjectIDList& objects) override
    {
        Record("SetPackPageExtraObjects", {Describe(page), Describe(objects)});
    }
    void SetPackPageObjects(const CObjectID& page, const CTypedObjectIDList& objects) override
    {
        Record("SetPackPageObjects", {Describe(page), Describe(objects)});
    }
    void ClearPackPageObjects(const CObjectID& page) override
    {
        Record("ClearPackPageObjects", {Describe(page)});
    }
    void DeletePackPage(const CObjectID& page) override
    {
        Record("DeletePackPage", {Describe(page)});
    }
    CObjectIDList GetAllQueuePages() const override
    {
        Record("GetAllQueuePages", {});
        return Result<CObjectIDList>("GetAllQueuePages");
    }
    CObjectIDList GetQueuePages(const CObjectID& queue) const override
    {
        Record("GetQueuePages", {Describe(queue)});
        return Result<CObjectIDList>("GetQueuePages");
    }
    void FindQueuePagesOfObject(CObjectIDList& pages, const CObjectID& queue, const CTypedObjectID& object, const CObjectID& customer) const override
    {
        Record("FindQueuePagesOfObject", {Describe(pages), Describe(queue), Describe(object), Describe(customer)});
    }
    CObjectIDList FindPackPagesOfObject(const CTypedObjectID& object) const override
    {
        Record("FindPackPagesOfObject", {Describe(object)});
        return Result<CObjectIDList>("FindPackPagesOfObject");
    }
    CObjectIDList FindPackPagesOfOrder(const CObjectID& order) const override
    {
        Record("FindPackPagesOfOrder", {Describe(order)});
        return Result<CObjectIDList>("FindPackPagesOfOrder");
    }
    CObjectIDList FindPackPagesOfCustomer(const CObjectID& customer) const override
    {
        Record("FindPackPagesOfCustomer", {Describe(customer)});
        return Result<CObjectIDList>("FindPackPagesOfCustomer");
    }
    void GetPackPage(const CObjectID& page, CPackPageRecord& record) const override
    {
        Record("GetPackPage", {Describe(page), Describe(record)});
    }
    QString GetPackPageOwnerName(const CObjectID& page) const override
    {
        Record("GetPackPageOwnerName", {Describe(page)});
        return Result<QString>("GetPackPageOwnerName");
    }
    CTypedObjectID GetPackPageOwner(const CObjectID& page) const override
    {
        Record("GetPackPageOwner", {Describe(page)});
        return Result<CTypedObjectID>("GetPackPageOwner");
    }
    void GetPackPageLayout(const CObjectID& page, QString& layout, int& plate) const override
    {
        Record("GetPackPageLayout", {Describe(page), Describe(layout), Describe(plate)});
    }
    int CountPackPagesOfObject(const CTypedObjectID& object) const override
    {
        Record("CountPackPagesOfObject", {Describe(object)});
        return Result<int>("CountPackPagesOfObject");
    }
    void SetQueueFlag(bool flag) override
    {
        Record("SetQueueFlag", {Describe(flag)});
    }
    bool GetQueueFlag() const override
    {
        Record("GetQueueFlag", {});
        return Result<bool>("GetQueueFlag");
    }
    bool IsPackPageHeld(const CObjectID& page) const override
    {
        Record("IsPackPageHeld", {Describe(page)});
        return Result<bool>("IsPackPageHeld");
    }
    bool IsPackPagePrinted(const CObjectID& page) const override
    {
        Record("IsPackPagePrinted", {Describe(page)});
        return Result<bool>("IsPackPagePrinted");
    }
    void SetPackPageHeld(const CObjectID& page, bool held) override
    {
        Record("SetPackPageHeld", {Describe(page), Describe(held)});
    }
    void SetPackPagePrinted(const CObjectID& page, bool printed) override
    {
        Record("SetPackPagePrinted", {Describe(page), Describe(printed)});
    }
    bool AssignDigitalPageCustomers() override
    {
        Record("AssignDigitalPageCustomers", {});
        return CTheDocumentImpl::AssignDigitalPageCustomers();
    }
    bool QueueDigitalDelivery(const CObjectID& order) override
    {
        Record("QueueDigitalDelivery", {Describe(order)});
        return CTheDocumentImpl::QueueDigitalDelivery(order);
    }
    bool HasPackSet(const QString& code) const override
    {
        Record("HasPackSet", {Describe(code)});
        return Result<bool>("HasPackSet");
    }
    bool FindPackSet(const QString& code, QString& key) const override
    {
        Record("FindPackSet", {Describe(code), Describe(key)});
        return Result<bool>("FindPackSet");
    }
    QString GetSelectedPackSet() const override
    {
        Record("GetSelectedPackSet", {});
        return Result<QString>("GetSelectedPackSet");
    }
    void SelectPackSet(const QString& key) override
    {
        Record("SelectPackSet", {Describe(key)});
    }
    void GetPackQueueSorts(CQueueSorts& sorts) const override
    {
        Record("GetPackQueueSorts", {Describe(sorts)});
    }
    void SetPackQueueSorts(const CQueueSorts& sorts) override
    {
        Record("SetPackQueueSorts", {Describe(sorts)});
    }
    CObjectIDList GetItemSheets() const override
    {
        Record("GetItemSheets", {});
        return Result<CObjectIDList>("GetItemSheets");
    }
    CObjectID AddItemSheet(const QString& description) override
    {
        Record("AddItemSheet", {Describe(description)});
        return Result<CObjectID>("AddItemSheet");
    }
    void DeleteItemSheet(const CObjectID& sheet) override
    {
        Record("DeleteItemSheet", {Describe(sheet)});
    }
    QString GetItemSheetDescription(const CObjectID& sheet) const override
    {
        Record("GetItemSheetDescription", {Describe(sheet)});
        return Result<QString>("GetItemSheetDescription");
    }
    void SetItemSheetDescription(const CObjectID& sheet, const QString& description) override
    {
        Record("SetItemSheetDescription", {Describe(sheet), Describe(description)});
    }
    CTypedObjectIDList GetItemSheetObjects(const CObjectID& sheet) const override
    {
        Record("GetItemSheetObjects", {Describe(sheet)});
        return Result<CTypedObjectIDList>("GetItemSheetObjects");
    }
    void SetItemSheetObjects(const CObjectID& sheet, const CTypedObjectIDList& objects) override
    {
        Record("SetItemSheetObjects", {Describe(sheet), Describe(objects)});
    }
    void GetItemSheetSorts(const CObjectID& sheet, CQueueSorts& sorts) const override
    {
        Record("GetItemSheetSorts", {Describe(sheet), Describe(sorts)});
    }
    void SetItemSheetSorts(const CObjectID& sheet, const CQueueSorts& sorts) override
    {
        Record("SetItemSheetSorts", {Describe(sheet), Describe(sorts)});
    }
    QString GetItemSheetLayout(const CObjectID& sheet) const override
    {
        Record("GetItemSheetLayout", {Describe(sheet)});
        return Result<QString>("GetItemSheetLayout");
    }
    void SetItemSheetLayout(const CObjectID& sheet, const QString& layout) override
    {
        Record("SetItemSheetLayout", {Describe(sheet), Describe(layout)});
    }
    CObjectIDList FindItemSheetsOfObject(const CTypedObjectID& object) const override
    {
        Record("FindItemSheetsOfObject", {Describe(object)});
        return Result<CObjectIDList>("FindItemSheetsOfObject");
    }
    bool CanFindImageInDatabase() const override
    {
        Record("CanFindImageInDatabase", {});
        return CTheDocumentImpl::CanFindImageInDatabase();
    }
    bool FindImageInDatabase(QWidget* parent) override
    {
        Record("FindImageInDatabase", {Describe(parent)});
        return CTheDocumentImpl::FindImageInDatabase(parent);
    }
    bool CanLookupInDatabase() const override
    {
        Record("CanLookupInDatabase", {});
        return CTheDocumentImpl::CanLookupInDatabase();
    }
    bool FindSubjectInDatabase(QWidget* parent) override
    {
        Record("FindSubjectInDatabase", {Describe(parent)});
        return CTheDocumentImpl::FindSubjectInDatabase(parent);
    }
    bool FindFamilyInDatabase(QWidget* parent) override
    {
        Record("FindFamilyInDatabase", {Describe(parent)});
        return CTheDocumentImpl::FindFamilyInDatabase(parent);
    }
    bool FindFolderInDatabase(QWidget* parent) override
    {
        Record("FindFolderInDatabase", {Describe(parent)});
        return CTheDocumentImpl::FindFolderInDatabase(parent);
    }
    bool CanPreviewImages() const override
    {
        Record("CanPreviewImages", {});
        return CTheDocumentImpl::CanPreviewImages();
    }
    bool PreviewImage(const CObjectID& image, QWidget* parent) override
    {
        Record("PreviewImage", {Describe(image), Describe(parent)});
        return CTheDocumentImpl::PreviewImage(image, parent);
    }
    void SetTemplateFolder(const QString& folder) override
    {
        Record("SetTemplateFolder", {Describe(folder)});
    }
    QString GetTemplateFolder() const override
    {
        Record("GetTemplateFolder", {});
        return Result<QString>("GetTemplateFolder");
    }
    bool EditProperties(QWidget* parent) override
    {
        Record("EditProperties", {Describe(parent)});
        return Result<bool>("EditProperties");
    }
    void EditJobCollection(QWidget* parent) override
    {
        Record("EditJobCollection", {Describe(parent)});
        return CTheDocumentImpl::EditJobCollection(parent);
    }
    void ClearImagePaths() override
    {
        Record("ClearImagePaths", {});
    }
    void GetPackSets(CPacks& packs) const override
    {
        Record("GetPackSets", {Describe(packs)});
    }
    bool EditPackSets(QWidget* parent) override
    {
        Record("EditPackSets", {Describe(parent)});
        return Result<bool>("EditPackSets");
    }
    void GetAspectRatios(int imageType, AspectRatios& ratios) const override
    {
        Record("GetAspectRatios", {Describe(imageType), Describe(ratios)});
    }
    void SetAspectRatios(int imageType, const AspectRatios& ratios) override
    {
        Record("SetAspectRatios", {Describe(imageType), Describe(ratios)});
        return CTheDocumentImpl::SetAspectRatios(imageType, ratios);
    }
    bool EditAspectRatios(QWidget* parent) override
    {
        Record("EditAspectRatios", {Describe(parent)});
        return Result<bool>("EditAspectRatios");
    }
    void GetPackages(CPackages& packages) const override
    {
        Record("GetPackages", {Describe(packages)});
    }
    void ResetPackages() override
    {
        Record("ResetPackages", {});
    }
    bool EditPackages(QWidget* parent) override
    {
        Record("EditPackages", {Describe(parent)});
        return Result<bool>("EditPackages");
    }
    int GetColorProfileID(int kind) const override
    {
        Record("GetColorProfileID", {Describe(kind)});
        return Result<int>("GetColorProfileID");
    }
    bool SetColorProfileID(int id, int kind) override
    {
        Record("SetColorProfileID", {Describe(id), Describe(kind)});
        return Result<bool>("SetColorProfileID");
    }
    bool GetColorProfileData(IStream* stream, int kind) const override
    {
        Record("GetColorProfileData", {Describe(stream), Describe(kind)});
        return Result<bool>("GetColorProfileData");
    }
    void SetColorProfile(const QByteArray& profile, int kind) override
    {
        Record("SetColorProfile", {Describe(profile), Describe(kind)});
    }
    void SetColorProfileData(IStream* stream, int kind) override
    {
        Record("SetColorProfileData", {Describe(stream), Describe(kind)});
    }
    void ResetChromaKeyImages() override
    {
        Record("ResetChromaKeyImages", {});
    }
    void ClearCaches() override
    {
        Record("ClearCaches", {});
    }
    CObjectID InsertImageFrom(CTheDocumentImpl* source, const CObjectID& image, int number) override
    {
        Record("InsertImageFrom", {Describe(source), Describe(image), Describe(number)});
        return Result<CObjectID>("InsertImageFrom");
    }
    CObjectID AddFolder(const CFolderRecord& folder, const CObjectID& parent) override
    {
        Record("AddFolder", {Describe(folder), Describe(parent)});
        return Result<CObjectID>("AddFolder");
    }
    CObjectID AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder) override
    {
        Record("AddSubject", {Describe(subject), Describe(homeFolder)});
        return Result<CObjectID>("AddSubject");
    }
    CObjectID AddFamilySet(const CFamilySetRecord& set) override
    {
        Record("AddFamilySet", {Describe(set)});
        return Result<CObjectID>("AddFamilySet");
    }
    CObjectID AddFamily(const CFamilyRecord& family, const CObjectID& set) override
    {
        Record("AddFamily", {Describe(family), Describe(set)});
        return Result<CObjectID>("AddFamily");
    }
    int GetHeaderCount() const override
    {
        Record("GetHeaderCount", {});
        return CTheDocumentImpl::GetHeaderCount();
    }
    UsageRecord GetCreationUsage() const override
    {
        Record("GetCreationUsage", {});
        return CTheDocumentImpl::GetCreationUsage();
    }
    UsageRecord GetLastSaveUsage() const override
    {
        Record("GetLastSaveUsage", {});
        return CTheDocumentImpl::GetLastSaveUsage();
    }
    QString GetAttributeText1() const override
    {
        Record("GetAttributeText1", {});
        return CTheDocumentImpl::GetAttributeText1();
    }
    QString GetAttributeText2() const override
    {
        Record("GetAttributeText2", {});
        return CTheDocumentImpl::GetAttributeText2();
    }
    QString GetAttributeText3() const override
    {
        Record("GetAttributeText3", {});
        return CTheDocumentImpl::GetAttributeText3();
    }
    QString GetAttributeText4() const override
    {
        Record("GetAttributeText4", {});
        return CTheDocumentImpl::GetAttributeText4();
    }
    const CDesigns* GetDesigns() const override
    {
        Record("GetDesigns", {});
        return CTheDocumentImpl::GetDesigns();
    }
    CDesigns* GetDesigns() override
    {
        Record("GetDesigns", {});
        return Result<CDesigns*>("GetDesigns");
    }
    void Freeze(int value) override
    {
        Record("Freeze", {Describe(value)});
        return CTheDocumentImpl::Freeze(value);
    }
    bool Unfreeze(int value) override
    {
        Record("Unfreeze", {Describe(value)});
        return CTheDocumentImpl::Unfreeze(value);
    }

private:
    mutable std::vector<Call> m_calls;
    std::map<std::string, std::any> m_results;
};
