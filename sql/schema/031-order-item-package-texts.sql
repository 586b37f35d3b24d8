-- The package code and name an order item came with: an online order may name a package that no
-- price list of the database holds, and its paperwork still shows what was ordered, at any length
-- the order gave them. NULL: none.
ALTER TABLE OrderItems
  ADD COLUMN IF NOT EXISTS PackageCode TEXT NULL,
  ADD COLUMN IF NOT EXISTS PackageName TEXT NULL;
