// JdsControl: the job-description writer's one class, a JdsJob behind the dual IJdsControl.
#pragma once

#include "drivers/contract/ijdscontrol.h"
#include "drivers/quendel/jdsjob.h"

#include <QString>

// Holds one JdsJob and one set of status values per object, so clients that share an instance also
// share its record list, working record and last error. Callers reach the same methods through the
// interface's own entries or, by name and id, through Invoke.
class JdsControl final : public ComObject<IJdsControl> {
public:
    // Declared without a value, so one source file has to define it. It is narrow text while
    // m_lastError is a QString, so the two need a conversion where they meet.
    static const char* const kNoError;

    JdsControl();
    ~JdsControl() override;

    // IDispatch: names and calls by dispatch id; no type information is given.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    // COM passes positional arguments in reverse order: for Z_SetSlice, lEndIndex comes before
    // lCurrentIndex in the params array.
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

    HRESULT H_SetDefaultImageRes(LONG defaultImageRes) override;
    HRESULT H_SetDefaultCopies(LONG defaultCopies) override;
    HRESULT H_SetDefaultNotchGapDistance(float defaultNotchGapDistance) override;
    HRESULT H_SetDefaultCut(LONG bCutAtEndOfFolder) override;
    HRESULT H_SetDefaultEndOfOrderNotch(LONG bEndNotchAtEndOfFolder) override;
    HRESULT H_SetCustomCut(BSTR strCustomCut) override;
    HRESULT H_SetCustomCopy(BSTR strCustomCopy) override;
    HRESULT H_SetCustomEndOfOrderNotch(BSTR strCustomEndOfOrderNotch) override;
    HRESULT H_SetCustomNotchGapDistance(BSTR strCustomGapDistance) override;
    HRESULT H_SetCustomImageRes(BSTR strCustomImageRes) override;
    HRESULT H_SetCustomFieldSeparator(BSTR strCustomFieldSeparator) override;
    HRESULT H_ProcessHotFolder(BSTR strHotFolderPath, LONG bAppendToExisting, LONG* bOk) override;
    HRESULT U_GetTotalImageCount(LONG* lTotalImageCount) override;
    // By COM convention the caller owns a BSTR it receives through an out pointer and releases it
    // with SysFreeString.
    HRESULT U_GetLastErrorMsg(BSTR* strErrMsg) override;
    HRESULT U_ReadJdsFile(BSTR strFileName, LONG* bOk) override;
    // JdsJob::At counts from zero and gives null for a negative index or one past the last record,
    // so its result needs a test before a field is read.
    HRESULT D_GetFileNameAt(LONG lIndex, BSTR* strFileName) override;
    HRESULT D_GetImageResAt(LONG lIndex, LONG* retVal) override;
    HRESULT D_GetCopiesAt(LONG lIndex, LONG* retVal) override;
    HRESULT D_GetNotchGapDistanceAt(LONG lIndex, float* retVal) override;
    HRESULT D_GetEndOfOrderNotchAt(LONG lIndex, LONG* retVal) override;
    HRESULT D_GetCutAt(LONG lIndex, LONG* retVal) override;
    HRESULT H_SaveToJdsFile(BSTR strFileName, LONG* bOk) override;
    HRESULT D_SetImageFileName(BSTR strFileName, LONG* currentIndex) override;
    HRESULT D_SetImageRes(LONG lImageRes, LONG* currentIndex) override;
    HRESULT D_SetCopies(LONG lCopies, LONG* currentIndex) override;
    HRESULT D_SetNotchGapDistance(float fNotchGapDistance, LONG* currentIndex) override;
    HRESULT D_SetEndOfOrderNotch(LONG bEndNotch, LONG* currentIndex) override;
    HRESULT D_SetCut(LONG bCut, LONG* currentIndex) override;
    HRESULT D_InsertDataAt(LONG lIndex, LONG* insertIndex) override;
    HRESULT D_RemoveDataAt(LONG lIndex, LONG* removeIndex) override;
    HRESULT D_WriteDataToJdsFile(BSTR strPathFileName, LONG* bOk) override;
    HRESULT U_ResetAllData() override;
    HRESULT D_SetJobName(BSTR strJobName, LONG* currentIndex) override;
    HRESULT H_SetCustomJobName(BSTR strCustomJobName) override;
    HRESULT H_SetDefaultJobName(BSTR strDefaultJobName) override;
    HRESULT D_GetJobNameAt(LONG lIndex, BSTR* strJobName) override;
    HRESULT U_AppendJdsFile(BSTR strNextFileName, LONG* bOk) override;
    HRESULT D_SetBackprint(BSTR strBackprint, LONG* currentIndex) override;
    HRESULT D_GetBackprintAt(LONG lIndex, BSTR* strBackprint) override;
    // JdsJob::IsEndOfFileFound answers 1 or 0, and 0 also covers a file that could not be read.
    HRESULT U_IsEndOfJdsFileFound(BSTR strJdsFileName, LONG* retVal) override;
    HRESULT Z_SetStartIndex(LONG lStartIndex, LONG* bOk) override;
    HRESULT Z_SetStartCopy(LONG lStartCopy, LONG* bOk) override;
    // JdsJob::WriteFile writes lengths with two decimals and, when the header is on, refuses the
    // whole file if one is infinite or NaN.
    HRESULT Z_SetAbsoluteCutLength(double dCutLength) override;
    HRESULT Z_SetTrailLength(double dTrailLength) override;
    HRESULT Z_GetStartIndex(LONG* lStartIndex) override;
    HRESULT Z_GetStartCopy(LONG* lStartCopy) override;
    HRESULT Z_GetAbsoluteCutLength(double* dCutLength) override;
    HRESULT Z_GetTrailLength(double* dTrailLength) override;
    HRESULT H_SetAutoRes(LONG bAutoRes) override;
    HRESULT H_SetAutoNotch(LONG bAutoNotch) override;
    HRESULT H_SetAutoJobName(LONG bAutoJobName) override;
    HRESULT H_SetBackprintOption(INT iOption) override;
    HRESULT Z_SetSlice(LONG lCurrentIndex, LONG lEndIndex, LONG* lCurrentCount) override;
    HRESULT Z_GetSliceCurrentIndexAt(LONG lIndex, LONG* retVal) override;
    HRESULT Z_GetSliceEndIndexAt(LONG lIndex, LONG* retVal) override;
    HRESULT H_SetSortOrder(LONG nSortOrder) override;

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    // Runs a file operation of the job: the control's error text and total are cleared first;
    // on failure the job's error becomes the control's.
    HRESULT FileOperation(bool ok, LONG* bOk);
    HRESULT Refused(LONG* out);

    // Held by value, so the record list lives and dies with the control.
    JdsJob m_job;
    // Kept apart from the job's own error, which JdsJob::ReadFile and JdsJob::WriteFile leave
    // unchanged on success. After a success m_job.error can therefore still hold an older message,
    // and the bool result has to decide.
    QString m_lastError;
    LONG m_total = 0;
};
