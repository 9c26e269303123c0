// placeholder until the commands land
namespace quill {}
