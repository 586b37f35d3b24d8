-- A job keeps one image trim and one head guide per image type: the writers upsert on
-- (JobID, ImageType). Repeated rows of a job keep the first one.
DELETE later FROM ImageTrims later INNER JOIN ImageTrims earlier
  ON later.JobID=earlier.JobID AND later.ImageType=earlier.ImageType AND later.ImageTrimID>earlier.ImageTrimID;
DELETE later FROM HeadGuides later INNER JOIN HeadGuides earlier
  ON later.JobID=earlier.JobID AND later.ImageType=earlier.ImageType AND later.HeadGuideID>earlier.HeadGuideID;
ALTER TABLE ImageTrims ADD UNIQUE INDEX IF NOT EXISTS ImageTrims_JobType (JobID, ImageType);
ALTER TABLE HeadGuides ADD UNIQUE INDEX IF NOT EXISTS HeadGuides_JobType (JobID, ImageType);
