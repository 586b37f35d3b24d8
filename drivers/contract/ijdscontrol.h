// IJdsControl: the dual interface of the job-description writer, its methods in slot order
// (dispatch ids 1 to 56 in the same order). Every method answers S_OK; failures come back in the
// out-values and the last error text.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "platform/com/dispatch.h"

struct IJdsControl : IDispatch {
    virtual HRESULT H_SetDefaultImageRes(LONG defaultImageRes) = 0;
    virtual HRESULT H_SetDefaultCopies(LONG defaultCopies) = 0;
    virtual HRESULT H_SetDefaultNotchGapDistance(float defaultNotchGapDistance) = 0;
    virtual HRESULT H_SetDefaultCut(LONG bCutAtEndOfFolder) = 0;
    virtual HRESULT H_SetDefaultEndOfOrderNotch(LONG bEndNotchAtEndOfFolder) = 0;
    virtual HRESULT H_SetCustomCut(BSTR strCustomCut) = 0;
    virtual HRESULT H_SetCustomCopy(BSTR strCustomCopy) = 0;
    virtual HRESULT H_SetCustomEndOfOrderNotch(BSTR strCustomEndOfOrderNotch) = 0;
    virtual HRESULT H_SetCustomNotchGapDistance(BSTR strCustomGapDistance) = 0;
    virtual HRESULT H_SetCustomImageRes(BSTR strCustomImageRes) = 0;
    virtual HRESULT H_SetCustomFieldSeparator(BSTR strCustomFieldSeparator) = 0;
    virtual HRESULT H_ProcessHotFolder(BSTR strHotFolderPath, LONG bAppendToExisting, LONG* bOk) = 0;
    virtual HRESULT U_GetTotalImageCount(LONG* lTotalImageCount) = 0;
    virtual HRESULT U_GetLastErrorMsg(BSTR* strErrMsg) = 0;
    virtual HRESULT U_ReadJdsFile(BSTR strFileName, LONG* bOk) = 0;
    virtual HRESULT D_GetFileNameAt(LONG lIndex, BSTR* strFileName) = 0;
    virtual HRESULT D_GetImageResAt(LONG lIndex, LONG* retVal) = 0;
    virtual HRESULT D_GetCopiesAt(LONG lIndex, LONG* retVal) = 0;
    virtual HRESULT D_GetNotchGapDistanceAt(LONG lIndex, float* retVal) = 0;
    virtual HRESULT D_GetEndOfOrderNotchAt(LONG lIndex, LONG* retVal) = 0;
    virtual HRESULT D_GetCutAt(LONG lIndex, LONG* retVal) = 0;
    virtual HRESULT H_SaveToJdsFile(BSTR strFileName, LONG* bOk) = 0;
    virtual HRESULT D_SetImageFileName(BSTR strFileName, LONG* currentIndex) = 0;
    virtual HRESULT D_SetImageRes(LONG lImageRes, LONG* currentIndex) = 0;
    virtual HRESULT D_SetCopies(LONG lCopies, LONG* currentIndex) = 0;
    virtual HRESULT D_SetNotchGapDistance(float fNotchGapDistance, LONG* currentIndex) = 0;
    virtual HRESULT D_SetEndOfOrderNotch(LONG bEndNotch, LONG* currentIndex) = 0;
    virtual HRESULT D_SetCut(LONG bCut, LONG* currentIndex) = 0;
    virtual HRESULT D_InsertDataAt(LONG lIndex, LONG* insertIndex) = 0;
    virtual HRESULT D_RemoveDataAt(LONG lIndex, LONG* removeIndex) = 0;
    virtual HRESULT D_WriteDataToJdsFile(BSTR strPathFileName, LONG* bOk) = 0;
    virtual HRESULT U_ResetAllData() = 0;
    virtual HRESULT D_SetJobName(BSTR strJobName, LONG* currentIndex) = 0;
    virtual HRESULT H_SetCustomJobName(BSTR strCustomJobName) = 0;
    virtual HRESULT H_SetDefaultJobName(BSTR strDefaultJobName) = 0;
    virtual HRESULT D_GetJobNameAt(LONG lIndex, BSTR* strJobName) = 0;
    virtual HRESULT U_AppendJdsFile(BSTR strNextFileName, LONG* bOk) = 0;
    virtual HRESULT D_SetBackprint(BSTR strBackprint, LONG* currentIndex) = 0;
    virtual HRESULT D_GetBackprintAt(LONG lIndex, BSTR* strBackprint) = 0;
    virtual HRESULT U_IsEndOfJdsFileFound(BSTR strJdsFileName, LONG* retVal) = 0;
    virtual HRESULT Z_SetStartIndex(LONG lStartIndex, LONG* bOk) = 0;
    virtual HRESULT Z_SetStartCopy(LONG lStartCopy, LONG* bOk) = 0;
    virtual HRESULT Z_SetAbsoluteCutLength(double dCutLength) = 0;
    virtual HRESULT Z_SetTrailLength(double dTrailLength) = 0;
    virtual HRESULT Z_GetStartIndex(LONG* lStartIndex) = 0;
    virtual HRESULT Z_GetStartCopy(LONG* lStartCopy) = 0;
    virtual HRESULT Z_GetAbsoluteCutLength(double* dCutLength) = 0;
    virtual HRESULT Z_GetTrailLength(double* dTrailLength) = 0;
    virtual HRESULT H_SetAutoRes(LONG bAutoRes) = 0;
    virtual HRESULT H_SetAutoNotch(LONG bAutoNotch) = 0;
    virtual HRESULT H_SetAutoJobName(LONG bAutoJobName) = 0;
    virtual HRESULT H_SetBackprintOption(INT iOption) = 0;
    virtual HRESULT Z_SetSlice(LONG lCurrentIndex, LONG lEndIndex, LONG* lCurrentCount) = 0;
    virtual HRESULT Z_GetSliceCurrentIndexAt(LONG lIndex, LONG* retVal) = 0;
    virtual HRESULT Z_GetSliceEndIndexAt(LONG lIndex, LONG* retVal) = 0;
    virtual HRESULT H_SetSortOrder(LONG nSortOrder) = 0;
};
ORVANTA_DECLARE_IID(IJdsControl, IID_IJdsControl);
