// placeholder until the catalogue clients land
namespace quill {}
