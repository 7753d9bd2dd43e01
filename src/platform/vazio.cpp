// Placeholder unit for a component that has no sources yet.
