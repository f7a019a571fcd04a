export default {
  ru: {},
}
