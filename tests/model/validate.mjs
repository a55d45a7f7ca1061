// Validates each .glb file named with the Khronos glTF validator: prints
// each file's summary and every message above a hint, and fails on any
// error.
//   node validate.mjs FILE.glb...
import fs from 'node:fs';
import validator from 'gltf-validator';

let failed = false;
for (const file of process.argv.slice(2)) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)));
  const issues = report.issues;
  const info = report.info || {};
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} infos, ${issues.numHints} hints; ` +
              `${info.drawCallCount} draw calls, ${info.totalVertexCount} vertices, ` +
              `${info.totalTriangleCount} triangles, ${info.materialCount} materials, generator ${info.generator}`);
  for (const m of issues.messages)
    if (m.severity < 2)
      console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} at ${m.pointer}: ${m.message}`);
  if (issues.numErrors > 0 || !(info.totalTriangleCount > 0))
    failed = true;
}
process.exit(failed ? 1 : 0);
