-- Online registrations of a job's subjects and families, with their photograph, folder, detail
-- fields and the faces found on the photograph.
CREATE TABLE IF NOT EXISTS Registrations (
  RegistrationID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  RegistrationKey VARCHAR(64) NULL,
  JobID INT UNSIGNED NOT NULL,
  Email VARCHAR(255) NULL,
  Created DATETIME NULL,
  SubjectID INT UNSIGNED NULL,
  FamilyID INT UNSIGNED NULL,
  UNIQUE KEY Registrations_Key (RegistrationKey),
  KEY Registrations_Job (JobID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS RegistrationImages (
  RegistrationID INT UNSIGNED NOT NULL,
  Image LONGBLOB NULL,
  UNIQUE KEY RegistrationImages_Registration (RegistrationID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS RegistrationFolders (
  RegistrationID INT UNSIGNED NOT NULL,
  FolderID VARCHAR(64) NULL,
  Name VARCHAR(255) NULL,
  UNIQUE KEY RegistrationFolders_Registration (RegistrationID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS RegistrationDetails (
  RegistrationID INT UNSIGNED NOT NULL,
  Sequence INT NOT NULL,
  FieldName VARCHAR(255) NULL,
  Value TEXT NULL,
  UNIQUE KEY RegistrationDetails_Place (RegistrationID, Sequence)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS RegistrationImageFaces (
  RegistrationID INT UNSIGNED NOT NULL,
  FaceIndex INT NOT NULL,
  CaptureX DOUBLE NULL,
  CaptureY DOUBLE NULL,
  CaptureCX DOUBLE NULL,
  CaptureCY DOUBLE NULL,
  Landmarks LONGBLOB NULL,
  PitchAngle DOUBLE NULL,
  YawAngle DOUBLE NULL,
  RollAngle DOUBLE NULL,
  LeftEyeEstimate DOUBLE NULL,
  RightEyeEstimate DOUBLE NULL,
  TemplateType INT NULL,
  TemplateValue LONGBLOB NULL,
  UNIQUE KEY RegistrationImageFaces_Place (RegistrationID, FaceIndex)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
