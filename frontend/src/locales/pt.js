export default {
  pt: {},
}
