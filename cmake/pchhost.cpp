// The precompiled headers shared by the build are made on this empty source.
