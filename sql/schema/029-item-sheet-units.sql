-- Item sheets keep their unit as the unit minus 3 (0 inch, 1 millimetre); rows written with the
-- unit itself get the stored form. A second run finds no such row.
UPDATE ItemSheets SET FormUnits=FormUnits-3 WHERE FormUnits IN (3,4);
