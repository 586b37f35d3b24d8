-- A registration key is the online service's key within one job: two jobs may each have a
-- registration of the same key. Template types are unsigned 32-bit values.
ALTER TABLE Registrations ADD UNIQUE INDEX IF NOT EXISTS Registrations_JobKey (JobID, RegistrationKey);
ALTER TABLE Registrations DROP INDEX IF EXISTS Registrations_Key;
ALTER TABLE RegistrationImageFaces MODIFY COLUMN TemplateType INT UNSIGNED NULL;
